#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

// The key/value store of settings: a flat map from string keys to 32-bit ints, floats or strings,
// kept in memory and written to progress.db (SQLite) when the game flushes it with Save().
// It works in memory before Open and without one (tests, headless runs with no data dir).
// Main thread only.
class Prefs {
public:
    // Opens or creates the database and replaces what is in memory with every key it holds. An
    // unusable file (unreadable, or with a table that is not the game's) is moved aside as
    // "<name>.corrupt-N" and an empty store starts in its place; rows that make no sense are
    // skipped. The file is this process's while open ("<name>.lock"): a second copy of the game
    // reads it and saves nothing. A file that cannot be written is read, and every later Save tries
    // again. False (logged) when no database could be opened for writing.
    static bool Open(const std::filesystem::path& dbFile);
    // Flushes, then closes the database. The values stay readable in memory until the next Open.
    static void Close();
    static bool IsOpen();
    // How long a read or a save waits for another process's lock on the file (5 s unless set).
    static void SetLockWait(int milliseconds);

    // A Get of a missing key, or of a key stored under another kind, returns the default.
    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    // A Set replaces the key's value and kind.
    static void SetInt(std::string_view key, int32_t value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    // Every key with its value, in key order: the whole save, as a replay file carries it.
    using Value = std::variant<int32_t, float, std::string>;
    static std::vector<std::pair<std::string, Value>> Entries();
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Writes every change since the last flush in one transaction: after a crash the file holds
    // either all of it or none of it. True when nothing is left unwritten; false when no file was
    // opened, when this run saves nothing, or when the write failed (logged once until a save
    // works again) and the changes wait for the next flush. A file removed while the game runs is
    // written anew.
    static bool Save();
};

} // namespace engine
