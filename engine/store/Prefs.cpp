#include "engine/store/Prefs.h"

#include "engine/core/Log.h"

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <limits>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <algorithm>
#include <variant>

namespace engine {
namespace {

using Value = Prefs::Value;
// The kind column's names, in the order of Value's alternatives.
constexpr std::string_view kindNames[] = {"int", "float", "string"};

struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};
using ValueMap = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;
using KeySet = std::unordered_set<std::string, KeyHash, std::equal_to<>>;

// Floats compare by their bits, so -0 replaces 0 and a NaN is not rewritten on every Set.
bool Same(const Value& a, const Value& b) {
    if (a.index() != b.index()) {
        return false;
    }
    if (const float* f = std::get_if<float>(&a)) {
        return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b));
    }
    return a == b;
}

// Corrupt files are moved aside; any other failure (locked, unwritable, out of space) leaves the
// file alone, since it may be fine on the next launch.
enum class OpenStatus : uint8_t { Ok, Corrupt, Failed };

OpenStatus Classify(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? OpenStatus::Corrupt : OpenStatus::Failed;
}

class Statement {
public:
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(stmt); }

    int Prepare(sqlite3* db, const char* sql) {
        return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    }
    sqlite3_stmt* get() const { return stmt; }

    void BindText(int index, std::string_view text) {
        sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
    // Runs a statement that returns no rows and makes it ready for the next run.
    int Run() {
        int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

private:
    sqlite3_stmt* stmt = nullptr;
};

std::string_view ColumnText(sqlite3_stmt* row, int column) {
    if (sqlite3_column_type(row, column) != SQLITE_TEXT) {
        return {};
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
    return {text, static_cast<size_t>(sqlite3_column_bytes(row, column))};
}

// The value of a row when it matches its kind; otherwise why not.
std::optional<Value> ReadValue(sqlite3_stmt* row, std::string_view kind, std::string& why) {
    int type = sqlite3_column_type(row, 2);
    if (kind == kindNames[0]) {
        int64_t v = sqlite3_column_int64(row, 2);
        if (type == SQLITE_INTEGER && v >= std::numeric_limits<int32_t>::min() &&
            v <= std::numeric_limits<int32_t>::max()) {
            return Value(static_cast<int32_t>(v));
        }
    } else if (kind == kindNames[1]) {
        // SQLite keeps no NaN, so a REAL is infinite or finite; a finite one must fit a float.
        double v = sqlite3_column_double(row, 2);
        if (type == SQLITE_FLOAT && (std::isinf(v) || std::abs(v) <= std::numeric_limits<float>::max())) {
            return Value(static_cast<float>(v));
        }
    } else if (kind == kindNames[2]) {
        if (type == SQLITE_TEXT) {
            return Value(std::string(ColumnText(row, 2)));
        }
    } else {
        why = fmt::format("unknown kind '{}'", kind);
        return std::nullopt;
    }
    why = fmt::format("its value does not fit kind '{}'", kind);
    return std::nullopt;
}

// The one table of the file, as the game creates it.
constexpr std::string_view kTable = "prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value)";

// Rows skipped at load that get a line of their own in the log; a file full of them gets a count.
constexpr int skipsLogged = 10;

// One open progress.db and the statements that every flush reuses.
class Database {
public:
    // Opens, checks and reads the whole file into `loaded`.
    OpenStatus Open(const std::filesystem::path& file, ValueMap& loaded, std::string& why) {
        if (int rc = Connect(file.c_str(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE); rc != SQLITE_OK) {
            return Fail(rc, why);
        }
        if (sqlite3_db_readonly(db.get(), "main") == 1) {
            why = "the file cannot be written";
            return OpenStatus::Failed;
        }
        // Checked before anything is written, so a file that goes aside keeps every byte it had.
        if (OpenStatus status = Check(why); status != OpenStatus::Ok) {
            return status;
        }
        // WAL: a flush appends to the log and commits with one sync, and a process killed in the
        // middle leaves the last complete commit. FULL: a completed flush survives power loss too.
        int rc = sqlite3_exec(db.get(),
                          fmt::format("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; CREATE TABLE IF NOT EXISTS {}", kTable).c_str(),
                          nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            return Fail(rc, why);
        }
        if (OpenStatus status = PrepareStatements(why); status != OpenStatus::Ok) {
            return status;
        }
        return Load(file, loaded, why);
    }

    // Reads a file that cannot be written: through SQLite's locks first, so that a log of commits
    // not yet merged into the file counts; as an unchanging file when even that needs a write.
    OpenStatus OpenReadOnly(const std::filesystem::path& file, ValueMap& loaded, std::string& why) {
        for (const std::string& name : {file.string(), ImmutableUri(file)}) {
            loaded.clear();
            if (int rc = Connect(name.c_str(), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI); rc != SQLITE_OK) {
                Fail(rc, why);
                continue;
            }
            if (OpenStatus status = Check(why); status != OpenStatus::Ok) {
                if (status == OpenStatus::Corrupt) return status;
                continue;
            }
            if (Load(file, loaded, why) == OpenStatus::Ok) return OpenStatus::Ok;
        }
        loaded.clear();
        return OpenStatus::Failed;
    }

    // Writes the changed keys (and, first, the removal of every row) in one transaction.
    bool Write(const ValueMap& values, const KeySet& changed, bool cleared, std::string& why) {
        int rc = begin.Run();
        if (rc == SQLITE_OK && cleared) {
            rc = removeAll.Run();
        }
        for (auto key = changed.begin(); rc == SQLITE_OK && key != changed.end(); ++key) {
            auto it = values.find(*key);
            rc = it == values.end() ? Remove(*key) : Upsert(*key, it->second);
        }
        if (rc == SQLITE_OK) {
            rc = commit.Run();
        }
        if (rc == SQLITE_OK) {
            return true;
        }
        why = sqlite3_errmsg(db.get());
        if (!sqlite3_get_autocommit(db.get())) {
            rollback.Run();
        }
        return false;
    }

private:
    struct Closer {
        void operator()(sqlite3* handle) const { sqlite3_close(handle); }
    };

    int Connect(const char* name, int flags) {
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(name, &raw, flags, nullptr);
        db.reset(raw); // a failed open still hands out a handle to close
        // A backup tool or a reader may hold the file for a moment; waiting beats failing.
        if (rc == SQLITE_OK) sqlite3_busy_timeout(db.get(), lockWait);
        return rc;
    }

    // "file:" names a file SQLite only reads, with no locks or log; the path is percent-escaped.
    static std::string ImmutableUri(const std::filesystem::path& file) {
        std::string uri = "file:";
        for (char c : std::filesystem::absolute(file).string()) {
            if (c == '%' || c == '?' || c == '#') uri += fmt::format("%{:02X}", static_cast<unsigned char>(c));
            else uri += c;
        }
        return uri + "?immutable=1";
    }

    OpenStatus Fail(int rc, std::string& why) {
        why = db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(rc);
        if (const int error = db ? sqlite3_system_errno(db.get()) : 0; error != 0) {
            why += fmt::format(" ({})", std::strerror(error));
        }
        return Classify(rc);
    }

    // The file must read as a sound database whose prefs table, if it has one, has our columns.
    OpenStatus Check(std::string& why) {
        Statement quickCheck;
        int rc = quickCheck.Prepare(db.get(), "PRAGMA quick_check");
        if (rc != SQLITE_OK) {
            return Fail(rc, why);
        }
        rc = sqlite3_step(quickCheck.get());
        if (rc != SQLITE_ROW) {
            return Fail(rc, why);
        }
        if (std::string_view verdict = ColumnText(quickCheck.get(), 0); verdict != "ok") {
            why = fmt::format("integrity check: {}", verdict);
            return OpenStatus::Corrupt;
        }
        // Anything besides our own table and its key index (another key type, a constraint, a
        // collation, a trigger, an index or a view) may refuse or merge the writes of a save.
        Statement schema;
        rc = schema.Prepare(db.get(), "SELECT type, name, sql FROM sqlite_schema WHERE tbl_name = 'prefs' COLLATE NOCASE");
        if (rc != SQLITE_OK) {
            return Fail(rc, why);
        }
        while ((rc = sqlite3_step(schema.get())) == SQLITE_ROW) {
            const std::string_view type = ColumnText(schema.get(), 0);
            const std::string_view name = ColumnText(schema.get(), 1);
            const std::string_view sql = ColumnText(schema.get(), 2);
            const bool ours = (type == "table" && name == "prefs" && Squeezed(sql) == Squeezed(fmt::format("CREATE TABLE {}", kTable))) ||
                              (type == "index" && name == "sqlite_autoindex_prefs_1" &&
                               sqlite3_column_type(schema.get(), 2) == SQLITE_NULL);
            if (!ours) {
                why = fmt::format("the {} '{}' of table prefs is not the game's: {}", type, name, sql);
                return OpenStatus::Corrupt;
            }
        }
        return rc == SQLITE_DONE ? OpenStatus::Ok : Fail(rc, why);
    }

    // SQL without its spaces and in lower case, to compare definitions however they were spaced.
    static std::string Squeezed(std::string_view sql) {
        std::string out;
        for (char c : sql) {
            if (!std::isspace(static_cast<unsigned char>(c))) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        return out;
    }

    OpenStatus PrepareStatements(std::string& why) {
        const std::pair<Statement*, const char*> statements[] = {
            {&begin, "BEGIN IMMEDIATE"},
            {&commit, "COMMIT"},
            {&rollback, "ROLLBACK"},
            {&upsert, "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                      "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value"},
            {&remove, "DELETE FROM prefs WHERE key = ?1"},
            {&removeAll, "DELETE FROM prefs"},
        };
        for (const auto& [statement, sql] : statements) {
            if (int rc = statement->Prepare(db.get(), sql); rc != SQLITE_OK) {
                // The columns are right, so a plain error means a table our statements cannot use.
                why = sqlite3_errmsg(db.get());
                return (rc & 0xff) == SQLITE_ERROR ? OpenStatus::Corrupt : Classify(rc);
            }
        }
        return OpenStatus::Ok;
    }

    OpenStatus Load(const std::filesystem::path& file, ValueMap& loaded, std::string& why) {
        Statement rows;
        int rc = rows.Prepare(db.get(), "SELECT key, kind, value FROM prefs");
        if (rc != SQLITE_OK) {
            return Fail(rc, why);
        }
        sqlite3_stmt* row = rows.get();
        int skipped = 0;
        while ((rc = sqlite3_step(row)) == SQLITE_ROW) {
            std::string skip;
            std::optional<Value> value;
            if (sqlite3_column_type(row, 0) != SQLITE_TEXT) {
                skip = "its key is not text";
            } else {
                value = ReadValue(row, ColumnText(row, 1), skip);
            }
            if (value) {
                loaded.insert_or_assign(std::string(ColumnText(row, 0)), std::move(*value));
            } else if (++skipped <= skipsLogged) {
                Log::Warning("Prefs: {}: skipped key '{}': {}", file.string(), ColumnText(row, 0), skip);
            }
        }
        if (skipped > skipsLogged) {
            Log::Warning("Prefs: {}: skipped {} more rows", file.string(), skipped - skipsLogged);
        }
        return rc == SQLITE_DONE ? OpenStatus::Ok : Fail(rc, why);
    }

    int Remove(std::string_view key) {
        remove.BindText(1, key);
        return remove.Run();
    }

    int Upsert(std::string_view key, const Value& value) {
        upsert.BindText(1, key);
        upsert.BindText(2, kindNames[value.index()]);
        sqlite3_stmt* stmt = upsert.get();
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, int32_t>) {
                    sqlite3_bind_int(stmt, 3, v);
                } else if constexpr (std::is_same_v<T, float>) {
                    sqlite3_bind_double(stmt, 3, v);
                } else {
                    upsert.BindText(3, v);
                }
            },
            value);
        return upsert.Run();
    }

public:
    static inline int lockWait = 5000; // ms

private:
    std::unique_ptr<sqlite3, Closer> db; // declared first: closed after the statements are finalized
    Statement begin, commit, rollback, upsert, remove, removeAll;
};

// Held while this process owns the file, so that a second copy of the game on the same folder
// cannot overwrite what this one saves, nor this one what the other saves. The system drops it
// when the process ends, however it ends.
class OwnerLock {
public:
    enum class Result : uint8_t { Taken, HeldElsewhere, Unavailable };

    OwnerLock() = default;
    OwnerLock(OwnerLock&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
    OwnerLock& operator=(OwnerLock&& other) noexcept {
        if (this != &other) {
            Release();
            fd = std::exchange(other.fd, -1);
        }
        return *this;
    }
    ~OwnerLock() { Release(); }

    Result Take(const std::filesystem::path& file) {
        Release();
        fd = ::open((file.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) return Result::Unavailable;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return Result::Taken;
        const int error = errno;
        Release();
        return error == EWOULDBLOCK ? Result::HeldElsewhere : Result::Unavailable;
    }
    void Release() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }

private:
    int fd = -1;
};

// Which file a path names, to notice a save file removed or replaced while the game runs.
struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileId&) const = default;

    static FileId Of(const std::filesystem::path& file) {
        struct stat info {};
        return ::stat(file.c_str(), &info) == 0 ? FileId{info.st_dev, info.st_ino} : FileId{};
    }
};

struct Store {
    ValueMap values;
    KeySet changed;       // keys set or deleted since the last flush
    bool cleared = false; // DeleteAll since the last flush
    std::unique_ptr<Database> database;
    std::filesystem::path file; // what Open was given; empty: memory only
    FileId opened;              // the file the database has open
    OwnerLock lock;
    bool savesRefused = false;  // this run saves nothing: the file is another copy's, or unreadable
    bool failing = false;       // saves fail at the moment; said once
};

Store& store() {
    static Store instance;
    return instance;
}

template <class T> const T* Find(std::string_view key) {
    const ValueMap& values = store().values;
    auto it = values.find(key);
    return it == values.end() ? nullptr : std::get_if<T>(&it->second);
}

void MarkChanged(std::string_view key) {
    KeySet& changed = store().changed;
    if (changed.find(key) == changed.end()) {
        changed.emplace(key);
    }
}

void Put(std::string_view key, Value value) {
    ValueMap& values = store().values;
    auto it = values.find(key);
    if (it == values.end()) {
        values.emplace(std::string(key), std::move(value));
    } else if (Same(it->second, value)) {
        return;
    } else {
        it->second = std::move(value);
    }
    MarkChanged(key);
}

// Renames the file (and its journal files) to the first free "<name>.corrupt-N".
bool MoveAside(const std::filesystem::path& file, std::filesystem::path& aside, std::string& why) {
    std::error_code ec;
    for (int n = 1;; ++n) {
        aside = file;
        aside += fmt::format(".corrupt-{}", n);
        if (!std::filesystem::exists(std::filesystem::symlink_status(aside, ec))) {
            break;
        }
    }
    std::filesystem::rename(file, aside, ec);
    if (ec) {
        why = fmt::format("could not move it aside: {}", ec.message());
        return false;
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        std::filesystem::path companion = file;
        companion += suffix;
        if (std::filesystem::exists(companion, ec)) {
            std::filesystem::path companionAside = aside;
            companionAside += suffix;
            std::filesystem::rename(companion, companionAside, ec);
        }
    }
    return true;
}

} // namespace

namespace {

// Opens the file for writing, moving an unusable one aside first; `loaded` gets what it holds.
bool Connect(Store& s, ValueMap& loaded, std::string& why) {
    auto database = std::make_unique<Database>();
    OpenStatus status = database->Open(s.file, loaded, why);
    if (status == OpenStatus::Corrupt) {
        database.reset();
        std::filesystem::path aside;
        if (MoveAside(s.file, aside, why)) {
            Log::Warning("Prefs: {} is unreadable ({}); moved it aside to {} and started an empty store",
                         s.file.string(), why, aside.filename().string());
            loaded.clear();
            database = std::make_unique<Database>();
            status = database->Open(s.file, loaded, why);
        }
    }
    if (status != OpenStatus::Ok) {
        return false;
    }
    s.database = std::move(database);
    s.opened = FileId::Of(s.file);
    return true;
}

bool HoldsData(const std::filesystem::path& file) {
    std::error_code ec;
    return std::filesystem::is_regular_file(file, ec) && std::filesystem::file_size(file, ec) > 0;
}

bool SaveFailed(Store& s, const std::string& why) {
    if (!s.failing) {
        Log::Warning("Prefs: cannot save to {}: {}; progress is kept in memory and saved once it can",
                     s.file.string(), why);
    } else {
        Log::Debug("Prefs: still cannot save to {}: {}", s.file.string(), why);
    }
    s.failing = true;
    return false;
}

} // namespace

bool Prefs::Open(const std::filesystem::path& dbFile) {
    Close();
    Store& s = store();
    if (!s.changed.empty() || s.cleared) {
        Log::Warning("Prefs: {} unsaved changes are dropped on opening {}", s.changed.size() + s.cleared,
                     dbFile.string());
    }
    s = Store{};
    s.file = dbFile;
    if (dbFile.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(dbFile.parent_path(), ec);
    }
    if (s.lock.Take(dbFile) == OwnerLock::Result::HeldElsewhere) {
        Log::Warning("Prefs: another copy of the game is using {}; this one plays without saving", dbFile.string());
        std::string ignored;
        Database().OpenReadOnly(dbFile, s.values, ignored);
        s.savesRefused = true;
        return false;
    }
    std::string why;
    if (Connect(s, s.values, why)) {
        Log::Info("Prefs: {} keys from {}", s.values.size(), dbFile.string());
        return true;
    }
    // Play on with what can be read; the first save that can be written takes all of it.
    std::string readWhy;
    if (Database().OpenReadOnly(dbFile, s.values, readWhy) == OpenStatus::Failed && HoldsData(dbFile)) {
        // Saving a fresh start over a file that could not be read would lose what it holds.
        Log::Error("Prefs: cannot read {}: {}; this run starts afresh and saves nothing, so the file stays as it is",
                   dbFile.string(), readWhy);
        s.savesRefused = true;
        return false;
    }
    SaveFailed(s, why);
    return false;
}

void Prefs::Close() {
    Store& s = store();
    if (!s.file.empty()) {
        Save();
    }
    s.database.reset();
    s.file.clear();
    s.lock.Release();
}

bool Prefs::IsOpen() { return store().database != nullptr; }

void Prefs::SetLockWait(int milliseconds) { Database::lockWait = milliseconds; }

int32_t Prefs::GetInt(std::string_view key, int32_t defaultValue) {
    const int32_t* v = Find<int32_t>(key);
    return v ? *v : defaultValue;
}

float Prefs::GetFloat(std::string_view key, float defaultValue) {
    const float* v = Find<float>(key);
    return v ? *v : defaultValue;
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    const std::string* v = Find<std::string>(key);
    return v ? *v : std::string(defaultValue);
}

void Prefs::SetInt(std::string_view key, int32_t value) { Put(key, value); }

void Prefs::SetFloat(std::string_view key, float value) { Put(key, value); }

void Prefs::SetString(std::string_view key, std::string_view value) { Put(key, std::string(value)); }

bool Prefs::HasKey(std::string_view key) { return store().values.contains(key); }

std::vector<std::pair<std::string, Value>> Prefs::Entries() {
    std::vector<std::pair<std::string, Value>> entries(store().values.begin(), store().values.end());
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return entries;
}

void Prefs::DeleteKey(std::string_view key) {
    ValueMap& values = store().values;
    if (auto it = values.find(key); it != values.end()) {
        values.erase(it);
        MarkChanged(key);
    }
}

void Prefs::DeleteAll() {
    Store& s = store();
    s.values.clear();
    s.changed.clear();
    s.cleared = true;
}

bool Prefs::Save() {
    Store& s = store();
    if (s.file.empty() || s.savesRefused) {
        return false;
    }
    std::string why;
    if (s.database && FileId::Of(s.file) != s.opened) {
        Log::Warning("Prefs: {} was removed or replaced; writing it again", s.file.string());
        s.database.reset();
    }
    if (!s.database) {
        ValueMap found;
        if (!Connect(s, found, why)) {
            return SaveFailed(s, why);
        }
        // The file takes everything this run holds: it was read at the start, or it held nothing.
        for (const auto& entry : s.values) {
            MarkChanged(entry.first);
        }
    }
    if (s.changed.empty() && !s.cleared) {
        return true;
    }
    if (!s.database->Write(s.values, s.changed, s.cleared, why)) {
        return SaveFailed(s, why);
    }
    if (s.failing) {
        Log::Info("Prefs: saving to {} works again", s.file.string());
        s.failing = false;
    }
    // Fault tests read this line to know which save completed last.
    Log::Debug("Prefs: saved {} changes", s.changed.size() + (s.cleared ? 1 : 0));
    s.changed.clear();
    s.cleared = false;
    return true;
}

} // namespace engine
