/*
 * Tests the key-value store Prefs against real SQLite files: round trips, deletions, failed saves,
 * damaged or blocked files, and a process killed while saving. Prefs is static and shared by the
 * whole process, so the fixture closes it after each test and gives each test its own folder. The
 * usual path is to set values, reopen the file so that they must come from disk, and read them
 * back. RawDb opens the same files with plain SQLite, to prepare odd contents, to hold locks, or
 * to see what was really written.
 */
#include "engine/store/Prefs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <memory>
#include <limits>
#include <random>
#include <sched.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include "support/Sanitizers.h"

namespace fs = std::filesystem;
using engine::Prefs;

namespace {

// A connection of our own, to build files the store must cope with and to look at what it wrote.
class RawDb {
public:
    // SQLite creates a missing file, so the cases below can build one from nothing. The connection
    // stays open until this object goes, which is why some users confine it to a scope or a
    // temporary.
    explicit RawDb(const fs::path& file) { EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK); }
    ~RawDb() { sqlite3_close(db); }

    void Exec(const std::string& sql) {
        char* error = nullptr;
        // Runs several statements separated by semicolons. SQLite allocates the error text, so it
        // is freed here; on success the pointer is null, which sqlite3_free accepts.
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << sql << ": " << error;
        sqlite3_free(error);
    }
    // The first column of every row, as text ("NULL" for null).
    std::vector<std::string> Column(const std::string& sql) {
        std::vector<std::string> out;
        sqlite3_stmt* stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sql;
        // If the prepare failed, stmt is null; stepping it gives an error code instead of a row,
        // so the result is empty.
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            // Copied at once, because SQLite's text pointer is valid only until the next step or
            // the finalize.
            out.emplace_back(text ? text : "NULL");
        }
        sqlite3_finalize(stmt);
        return out;
    }

private:
    sqlite3* db = nullptr;
};

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& file, const std::string& bytes) {
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // when the function returns.
    std::ofstream(file, std::ios::binary) << bytes;
}

class PrefsTest : public testing::Test {
protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        // Per process, since other builds may run the same tests at the same time.
        dir = fs::path(testing::TempDir()) / ("steelwind-prefs-" + std::to_string(getpid())) / info->name();
        fs::remove_all(dir);
        fs::create_directories(dir);
        db = dir / "progress.db";
        Prefs::SetLockWait(0); // tests never wait on the clock
    }
    void TearDown() override {
        // Close writes pending changes, so it must come before the folder is removed. The lock
        // wait is a setting of the whole process and has to be put back too.
        Prefs::Close();
        Prefs::SetLockWait(5000);
        fs::remove_all(dir.parent_path());
    }

    // Tests often reopen without calling Save first, relying on Close to write what is pending. A
    // failed ASSERT leaves only this helper, not the test that called it.
    void Reopen(const fs::path& file) {
        Prefs::Close();
        ASSERT_TRUE(Prefs::Open(file));
    }
    // Files moved aside in the test's folder.
    std::vector<std::string> Aside() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir)) {
            std::string name = entry.path().filename().string();
            if (name.find(".corrupt-") != std::string::npos) {
                names.push_back(name);
            }
        }
        // Directory iteration has no defined order, and callers compare the names with a fixed
        // list.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir;
    fs::path db;
};

// Used both as a key and as a value: its quotes would end an SQL literal early if the store pasted
// text into its statements.
const std::string nasty = "it's \"quoted\"'); DROP TABLE prefs; --";

TEST_F(PrefsTest, AllKindsRoundTripThroughTheFile) {
    const std::pair<std::string, int32_t> ints[] = {
        {"zero", 0}, {"minusOne", -1}, {"min", std::numeric_limits<int32_t>::min()},
        {"max", std::numeric_limits<int32_t>::max()}, {"", 42}, {nasty, 7},
    };
    const std::pair<std::string, float> floats[] = {
        {"tenth", 0.1f}, {"minusZero", -0.0f}, {"inf", std::numeric_limits<float>::infinity()},
        {"largest", std::numeric_limits<float>::max()}, {"tiny", std::numeric_limits<float>::denorm_min()},
    };
    // Texts containing a nul are built with an explicit length, since a plain literal would stop
    // at the nul.
    const std::pair<std::string, std::string> strings[] = {
        {"empty", ""}, {"nickname", "Plåyer ☃"}, {"withNul", std::string("a\0b", 3)},
        {"long", std::string(100000, 'x')}, {"sql", nasty}, {std::string("k\0ey", 4), "nul key"},
    };
    ASSERT_TRUE(Prefs::Open(db));
    for (const auto& [key, value] : ints) Prefs::SetInt(key, value);
    for (const auto& [key, value] : floats) Prefs::SetFloat(key, value);
    for (const auto& [key, value] : strings) Prefs::SetString(key, value);

    // Another file holds none of it: what Open shows comes from the file, not from memory.
    Reopen(dir / "other.db");
    EXPECT_FALSE(Prefs::HasKey("zero"));
    Reopen(db);
    for (const auto& [key, value] : ints) EXPECT_EQ(Prefs::GetInt(key, 99), value) << key;
    for (const auto& [key, value] : floats) {
        // Compares bits, because -0.0f == 0.0f would hide a lost sign.
        EXPECT_EQ(std::bit_cast<uint32_t>(Prefs::GetFloat(key, 99.0f)), std::bit_cast<uint32_t>(value)) << key;
    }
    for (const auto& [key, value] : strings) EXPECT_EQ(Prefs::GetString(key, "default"), value) << key;
    Prefs::Close();

    RawDb raw(db);
    // The rows come in the order min, sql, tenth. Beside the store's own kind, typeof shows the
    // type SQLite really keeps, so an int must not have been stored as text.
    EXPECT_EQ(raw.Column("SELECT kind || ' ' || typeof(value) FROM prefs WHERE key IN ('min', 'tenth', 'sql') "
                         "ORDER BY key"),
              (std::vector<std::string>{"int integer", "string text", "float real"}));
    // 6 ints, 5 floats and 6 strings: the empty key and the key with a nul each have a row of
    // their own.
    EXPECT_EQ(raw.Column("SELECT count(*) FROM prefs"), std::vector<std::string>{"17"});
}

TEST_F(PrefsTest, MissingKeysAndOtherKindsGiveTheDefault) {
    ASSERT_TRUE(Prefs::Open(db));
    Prefs::SetInt("moneys", 50);
    Prefs::SetFloat("UISkinProgress", 0.5f);
    Prefs::SetString("nickname", "Player");
    // The first pass reads the values as just set, the second as loaded from the file. The rules
    // must be the same: a value of another kind gives the default and is never converted, yet
    // HasKey still finds it.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "in memory" : "after reopening");
        EXPECT_EQ(Prefs::GetInt("missing"), 0);
        EXPECT_EQ(Prefs::GetInt("missing", -1), -1);
        EXPECT_EQ(Prefs::GetFloat("missing"), 0.0f);
        EXPECT_EQ(Prefs::GetString("missing"), "");
        EXPECT_FALSE(Prefs::HasKey("missing"));

        EXPECT_EQ(Prefs::GetFloat("moneys", 2.5f), 2.5f);
        EXPECT_EQ(Prefs::GetString("moneys", "d"), "d");
        EXPECT_EQ(Prefs::GetInt("UISkinProgress", 3), 3);
        EXPECT_EQ(Prefs::GetString("UISkinProgress", "d"), "d");
        EXPECT_EQ(Prefs::GetInt("nickname", 3), 3);
        EXPECT_EQ(Prefs::GetFloat("nickname", 2.5f), 2.5f);
        EXPECT_TRUE(Prefs::HasKey("moneys") && Prefs::HasKey("UISkinProgress") && Prefs::HasKey("nickname"));
        Reopen(db);
    }
    // A Set of another kind replaces the kind.
    Prefs::SetString("moneys", "lots");
    Reopen(db);
    EXPECT_EQ(Prefs::GetInt("moneys", -5), -5);
    EXPECT_EQ(Prefs::GetString("moneys"), "lots");
}

TEST_F(PrefsTest, WorksInMemoryWithoutAFile) {
    // The store belongs to the process, so this clears whatever it may still hold.
    Prefs::DeleteAll();
    EXPECT_FALSE(Prefs::IsOpen());
    Prefs::SetInt("Stage", 3);
    Prefs::SetString("booster", "Shield");
    EXPECT_FALSE(Prefs::Save()); // nothing is on disk
    EXPECT_EQ(Prefs::GetInt("Stage"), 3);
    EXPECT_EQ(Prefs::GetString("booster"), "Shield");
    Prefs::DeleteKey("Stage");
    EXPECT_FALSE(Prefs::HasKey("Stage"));
}

TEST_F(PrefsTest, DeletionsArePersisted) {
    ASSERT_TRUE(Prefs::Open(db));
    Prefs::SetInt("a", 1);
    Prefs::SetInt("b", 2);
    Prefs::SetInt("c", 3);
    ASSERT_TRUE(Prefs::Save());
    // "b" is already in the file, so the deletion itself must be written; forgetting the key in
    // memory would bring it back on reopening.
    Prefs::DeleteKey("b");
    Prefs::DeleteKey("never there");
    Reopen(db);
    EXPECT_EQ(Prefs::GetInt("a"), 1);
    EXPECT_FALSE(Prefs::HasKey("b"));
    EXPECT_EQ(Prefs::GetInt("c"), 3);

    Prefs::SetInt("b", 20); // set before the wipe: gone with it
    // The order of pending changes counts: the wipe takes the unsaved "b" along with the saved
    // rows, while "d", set after it, must survive.
    Prefs::DeleteAll();
    Prefs::SetInt("d", 4);
    Reopen(db);
    EXPECT_FALSE(Prefs::HasKey("a") || Prefs::HasKey("b") || Prefs::HasKey("c"));
    EXPECT_EQ(Prefs::GetInt("d"), 4);
    Prefs::Close();
    EXPECT_EQ(RawDb(db).Column("SELECT key FROM prefs"), std::vector<std::string>{"d"});
}

TEST_F(PrefsTest, FlushWritesNothingWhenNothingChanged) {
    ASSERT_TRUE(Prefs::Open(db));
    Prefs::SetInt("moneys", 50);
    Prefs::SetFloat("UISkinProgress", -0.0f);
    ASSERT_TRUE(Prefs::Save());
    RawDb raw(db);
    // On one connection this number changes only when another connection commits a change to the
    // file. The same RawDb must therefore be kept for all the comparisons.
    const auto version = raw.Column("PRAGMA data_version");

    Prefs::SetInt("moneys", 50);
    Prefs::SetFloat("UISkinProgress", -0.0f);
    Prefs::DeleteKey("missing");
    EXPECT_TRUE(Prefs::Save());
    EXPECT_EQ(raw.Column("PRAGMA data_version"), version);

    Prefs::SetFloat("UISkinProgress", 0.0f); // another bit pattern is a change
    EXPECT_TRUE(Prefs::Save());
    EXPECT_NE(raw.Column("PRAGMA data_version"), version);
}

TEST_F(PrefsTest, AFailedFlushKeepsTheChangesForTheNext) {
    ASSERT_TRUE(Prefs::Open(db));
    Prefs::SetInt("moneys", 50);
    ASSERT_TRUE(Prefs::Save());
    RawDb raw(db);
    // Takes SQLite's write lock. With the fixture's lock wait of 0, the save below fails at once
    // instead of waiting.
    raw.Exec("BEGIN IMMEDIATE"); // another writer holds the file

    Prefs::SetInt("moneys", 250);
    Prefs::SetString("nickname", "Ann");
    EXPECT_FALSE(Prefs::Save());
    EXPECT_EQ(Prefs::GetInt("moneys"), 250);
    // One row with the old value: neither the new amount nor the nickname was written by the
    // failed save.
    EXPECT_EQ(raw.Column("SELECT value FROM prefs"), std::vector<std::string>{"50"});

    raw.Exec("ROLLBACK");
    EXPECT_TRUE(Prefs::Save());
    Reopen(db);
    EXPECT_EQ(Prefs::GetInt("moneys"), 250);
    EXPECT_EQ(Prefs::GetString("nickname"), "Ann");
}

TEST_F(PrefsTest, AFileThatCannotBeOpenedIsLeftAlone) {
    fs::create_directories(db); // a folder where the file should be
    // Set before the open, to show that even a failed Open drops what memory held.
    Prefs::SetInt("moneys", 1);
    EXPECT_FALSE(Prefs::Open(db));
    EXPECT_FALSE(Prefs::IsOpen());
    EXPECT_TRUE(fs::is_directory(db));
    EXPECT_TRUE(Aside().empty());
    EXPECT_FALSE(Prefs::HasKey("moneys")); // starts empty, like a fresh store
    Prefs::SetInt("moneys", 2);
    EXPECT_EQ(Prefs::GetInt("moneys"), 2);
}

TEST_F(PrefsTest, OpenCreatesMissingFolders) {
    const fs::path nested = dir / "a" / "b" / "progress.db";
    ASSERT_TRUE(Prefs::Open(nested));
    Prefs::SetInt("x", 1);
    Reopen(nested);
    EXPECT_EQ(Prefs::GetInt("x"), 1);
}

// A valid store file with enough rows to span many pages.
void WriteBigStore(const fs::path& file) {
    ASSERT_TRUE(Prefs::Open(file));
    for (int i = 0; i < 2000; ++i) {
        // 2000 values of 200 characters make 400,000 bytes before keys and overhead, so cutting
        // the file in half is sure to lose pages.
        Prefs::SetString("ShopData_" + std::to_string(i), std::string(200, char('a' + i % 26)));
    }
    Prefs::Close();
}

struct CorruptCase {
    const char* name;
    // Builds the damaged file at the given path. No connection may remain open afterwards, since
    // the test reads the bytes and then lets the store move the file.
    void (*make)(const fs::path& file);
};

const CorruptCase corruptCases[] = {
    {"random bytes",
     [](const fs::path& file) {
         // The fixed seed gives the same bytes on each run.
         std::mt19937 rng(7);
         std::string bytes(8192, '\0');
         for (char& c : bytes) c = char(rng());
         WriteFile(file, bytes);
     }},
    {"header then garbage",
     [](const fs::path& file) { WriteFile(file, std::string("SQLite format 3\0", 16) + std::string(4080, 'Z')); }},
    {"truncated store",
     [](const fs::path& file) {
         WriteBigStore(file);
         // The start of the file is intact and still looks like a store; what is missing is the
         // later pages.
         fs::resize_file(file, fs::file_size(file) / 2);
     }},
    {"wrong columns",
     [](const fs::path& file) {
         RawDb raw(file);
         raw.Exec("CREATE TABLE prefs(name TEXT PRIMARY KEY, number INTEGER);"
                  "INSERT INTO prefs VALUES('moneys', 9)");
     }},
    {"key not unique",
     [](const fs::path& file) {
         RawDb raw(file);
         raw.Exec("CREATE TABLE prefs(key TEXT, kind TEXT NOT NULL, value);"
                  "INSERT INTO prefs VALUES('moneys', 'int', 9)");
     }},
    {"prefs is a view",
     [](const fs::path& file) {
         RawDb raw(file);
         // A view can be read like the table, with matching column names, but not written to.
         raw.Exec("CREATE VIEW prefs AS SELECT 'moneys' AS key, 'int' AS kind, 9 AS value");
     }},
    // Tables with the right columns that refuse or merge what a save writes.
    {"integer key",
     [](const fs::path& file) {
         RawDb(file).Exec("CREATE TABLE prefs(key INTEGER PRIMARY KEY, kind TEXT NOT NULL, value);"
                          "INSERT INTO prefs VALUES(1, 'int', 9)");
     }},
    {"check constraint",
     [](const fs::path& file) {
         // The stored 9 satisfies the check, so reading would go well; a later save of 100 or more
         // would be refused.
         RawDb(file).Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value CHECK(value < 100));"
                          "INSERT INTO prefs VALUES('moneys', 'int', 9)");
     }},
    {"trigger",
     [](const fs::path& file) {
         // RAISE(IGNORE) drops the update without an error, so a save would seem to succeed while
         // the old value stayed.
         RawDb(file).Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value);"
                          "INSERT INTO prefs VALUES('moneys', 'int', 9);"
                          "CREATE TRIGGER keep BEFORE UPDATE ON prefs BEGIN SELECT RAISE(IGNORE); END");
     }},
    {"keys that ignore case",
     [](const fs::path& file) {
         // Under NOCASE, "moneys" and "Moneys" are the same key, so one would take the other's
         // place.
         RawDb(file).Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY COLLATE NOCASE, kind TEXT NOT NULL, value);"
                          "INSERT INTO prefs VALUES('moneys', 'int', 9)");
     }},
    {"index that ignores case",
     [](const fs::path& file) {
         // The primary key tells upper from lower case here, but the extra unique index does not,
         // so storing both "moneys" and "Moneys" would fail.
         RawDb(file).Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value);"
                          "INSERT INTO prefs VALUES('moneys', 'int', 9);"
                          "CREATE UNIQUE INDEX folded ON prefs(key COLLATE NOCASE)");
     }},
};

TEST_F(PrefsTest, UnreadableFilesAreMovedAsideWhole) {
    for (const CorruptCase& c : corruptCases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Occupies the first name, so the store has to pick the next number rather than overwrite
        // an older file.
        WriteFile(dir / "progress.db.corrupt-1", "an earlier one");
        c.make(db);
        // Read before the open, to prove afterwards that the file was moved byte for byte.
        const std::string bytes = ReadFile(db);

        testing::internal::CaptureStderr();
        ASSERT_TRUE(Prefs::Open(db));
        EXPECT_THAT(testing::internal::GetCapturedStderr(),
                    testing::HasSubstr("moved it aside to progress.db.corrupt-2"));
        EXPECT_EQ(Aside(), (std::vector<std::string>{"progress.db.corrupt-1", "progress.db.corrupt-2"}));
        EXPECT_EQ(ReadFile(dir / "progress.db.corrupt-1"), "an earlier one");
        EXPECT_EQ(ReadFile(dir / "progress.db.corrupt-2"), bytes);
        // Nothing is salvaged, not even from files whose "moneys" row could be read: the new store
        // starts empty.
        EXPECT_FALSE(Prefs::HasKey("moneys"));
        EXPECT_FALSE(Prefs::HasKey("ShopData_1"));
        EXPECT_EQ(Prefs::GetInt("moneys", 50), 50);

        // The fresh store is a working one.
        Prefs::SetInt("moneys", 60);
        Reopen(db);
        EXPECT_EQ(Prefs::GetInt("moneys"), 60);
        // Reopening and closing a healthy store must not move anything aside. The close also frees
        // the file before the next case clears the folder.
        Prefs::Close();
        EXPECT_EQ(Aside().size(), 2u);
    }
}

TEST_F(PrefsTest, RowsThatMakeNoSenseAreSkipped) {
    struct Row {
        // The three texts are SQL literals pasted into an INSERT, so strings carry their own
        // quotes. `kept` says whether the store should know the key after opening.
        const char* key;
        const char* kind;
        const char* value;
        bool kept;
    };
    const Row rows[] = {
        {"'goodInt'", "'int'", "-7", true},
        {"'goodFloat'", "'float'", "0.25", true},
        {"'goodString'", "'string'", "'Player'", true},
        {"'bool'", "'bool'", "1", false},
        {"'emptyKind'", "''", "1", false},
        {"'intAsText'", "'int'", "'12'", false},
        {"'intAsReal'", "'int'", "1.5", false},
        {"'intTooBig'", "'int'", "1099511627776", false},
        {"'intNull'", "'int'", "NULL", false},
        {"'floatAsText'", "'float'", "'x'", false},
        {"'floatAsInt'", "'float'", "3", false},
        {"'floatTooBig'", "'float'", "1e300", false},
        {"'stringAsBlob'", "'string'", "X'00ff'", false},
        {"'stringAsInt'", "'string'", "5", false},
        {"NULL", "'int'", "1", false},
        {"X'6b'", "'int'", "1", false},
    };
    {
        RawDb raw(db);
        // The value column has no type, so SQLite keeps each value as given: '12' stays text and 3
        // stays an integer. 1099511627776 is 2^40, beyond an int32_t, and 1e300 is beyond a float.
        // SQLite also accepts NULL in a TEXT primary key.
        raw.Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value)");
        for (const Row& row : rows) {
            raw.Exec(std::string("INSERT INTO prefs VALUES(") + row.key + ", " + row.kind + ", " + row.value + ")");
        }
    }
    testing::internal::CaptureStderr();
    ASSERT_TRUE(Prefs::Open(db));
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                testing::HasSubstr("skipped key 'bool': unknown kind 'bool'"));
    EXPECT_TRUE(Aside().empty());
    EXPECT_EQ(Prefs::GetInt("goodInt"), -7);
    EXPECT_EQ(Prefs::GetFloat("goodFloat"), 0.25f);
    EXPECT_EQ(Prefs::GetString("goodString"), "Player");
    for (const Row& row : rows) {
        std::string key = std::string(row.key);
        // Turns the SQL literal back into the key: 'goodInt' loses its quotes, while NULL, which
        // has none, is looked up as written.
        key = key.size() > 2 && key[0] == '\'' ? key.substr(1, key.size() - 2) : key;
        EXPECT_EQ(Prefs::HasKey(key), row.kept) << key;
    }
    EXPECT_EQ(Prefs::GetInt("intAsText", -1), -1);
    EXPECT_EQ(Prefs::GetFloat("floatTooBig", -1.0f), -1.0f);
    EXPECT_EQ(Prefs::GetString("stringAsBlob", "d"), "d");

    // Writing other keys leaves the odd rows as they were; writing one of them replaces it.
    Prefs::SetInt("goodInt", 8);
    Prefs::SetInt("bool", 1);
    Reopen(db);
    EXPECT_EQ(Prefs::GetInt("goodInt"), 8);
    EXPECT_EQ(Prefs::GetInt("bool"), 1);
    Prefs::Close();
    // Still 16 rows: "goodInt" and "bool" were replaced in place and the 14 others left alone,
    // including those the store could not read.
    EXPECT_EQ(RawDb(db).Column("SELECT count(*) FROM prefs"),
              std::vector<std::string>{std::to_string(std::size(rows))});
}

// Something outside the game that keeps the store from its file for a while, then lets go.
struct Hindrance {
    const char* name;
    fs::path (*file)(const fs::path& dir);                   // the store's file
    std::function<void()> (*hinder)(const fs::path& file);   // returns what lets go
    bool readable;          // what was stored is played with while hindered
    bool savesAfterwards;   // saves of this run reach the file once it lets go
};

fs::path InFolder(const fs::path& dir) { return dir / "progress.db"; }

const Hindrance hindrances[] = {
    {"another process holds every lock on the file", InFolder,
     [](const fs::path& file) -> std::function<void()> {
         auto raw = std::make_shared<RawDb>(file);
         // For a file with a write-ahead log, BEGIN EXCLUSIVE alone still lets others read; the
         // exclusive locking mode shuts them out too. The UPDATE changes nothing but makes the
         // transaction a writing one.
         raw->Exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE prefs SET value = value");
         // In exclusive locking mode the locks outlast the COMMIT, so the connection has to be
         // closed as well. The shared pointer keeps it alive until then.
         return [raw]() mutable { raw->Exec("COMMIT"); raw.reset(); };
     },
     true, true},
    {"another copy of the game owns the file", InFolder,
     [](const fs::path& file) -> std::function<void()> {
         // A flock belongs to the opened file, not to the process, so this second open conflicts
         // with the store's own lock just as another process would. Once refused, the run stays
         // unsaved even after the lock is free, hence the final false.
         const int fd = open((file.string() + ".lock").c_str(), O_RDWR | O_CREAT, 0644);
         EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
         return [fd] { close(fd); };
     },
     true, false},
    {"a folder in the place of the write-ahead log", InFolder,
     [](const fs::path& file) -> std::function<void()> {
         fs::create_directory(file.string() + "-wal");
         return [file] { fs::remove(file.string() + "-wal"); };
     },
     true, true},
    {"a data folder under a regular file", [](const fs::path& dir) { return dir / "blocker" / "progress.db"; },
     [](const fs::path& file) -> std::function<void()> {
         // Removes the store along with its folder and puts a regular file there. Nothing can be
         // read while it stands, and letting go restores only an empty folder.
         fs::remove_all(file.parent_path());
         WriteFile(file.parent_path(), "not a folder");
         return [file] {
             fs::remove(file.parent_path());
             fs::create_directories(file.parent_path());
         };
     },
     false, true},
};

TEST_F(PrefsTest, AHinderedFileKeepsWhatItHeldAndTakesTheRunOnceItCan) {
    for (const Hindrance& h : hindrances) {
        SCOPED_TRACE(h.name);
        fs::remove_all(dir);
        const fs::path file = h.file(dir);
        ASSERT_TRUE(Prefs::Open(file));
        Prefs::SetInt("Stage", 5);
        Prefs::SetString("nickname", "Ann");
        Prefs::Close();

        auto letGo = h.hinder(file);
        testing::internal::CaptureStderr();
        // Open reports failure even where the old values could be read: true would mean that saves
        // can reach the file.
        EXPECT_FALSE(Prefs::Open(file));
        EXPECT_EQ(Prefs::GetInt("Stage"), h.readable ? 5 : 0);
        Prefs::SetInt("Stage", 6);
        EXPECT_FALSE(Prefs::Save());
        Prefs::SetInt("moneys", 40);
        // A second failed save with a new change must stay quiet; the single newline counted below
        // covers the open and both saves.
        EXPECT_FALSE(Prefs::Save());
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_THAT(said, testing::HasSubstr(file.string())); // one warning, naming the file
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;

        letGo();
        EXPECT_EQ(Prefs::Save(), h.savesAfterwards);
        Prefs::Close();
        if (!h.readable) {
            continue; // the file went with its folder
        }
        ASSERT_TRUE(Prefs::Open(file));
        // If the saves got through, both changes of the hindered run are there: 6 and 40.
        // Otherwise the file still has 5 and no "moneys". "Ann" must survive either way, though
        // this run never set it.
        EXPECT_EQ(Prefs::GetInt("Stage"), h.savesAfterwards ? 6 : 5);
        EXPECT_EQ(Prefs::GetInt("moneys"), h.savesAfterwards ? 40 : 0);
        EXPECT_EQ(Prefs::GetString("nickname"), "Ann");
        Prefs::Close();
    }
}

TEST_F(PrefsTest, AFileRemovedWhilePlayingIsWrittenAgainWhole) {
    ASSERT_TRUE(Prefs::Open(db));
    Prefs::SetInt("Stage", 5);
    Prefs::SetString("nickname", "Ann");
    ASSERT_TRUE(Prefs::Save());
    // The store still has the file open, and on POSIX systems writes to a removed file would
    // succeed and be lost. Only "Stage" changes afterwards, so finding "nickname" again shows that
    // everything was rewritten.
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(db.string() + suffix);

    Prefs::SetInt("Stage", 6);
    EXPECT_TRUE(Prefs::Save());
    Reopen(db);
    EXPECT_EQ(Prefs::GetInt("Stage"), 6);
    EXPECT_EQ(Prefs::GetString("nickname"), "Ann");
}

// Child of the crash test: flushes a counter (and two copies of it) forever and reports each
// completed flush. Returns only on a failure.
int CountAndFlush(const fs::path& file, int report) {
    if (!Prefs::Open(file)) {
        return 3;
    }
    // Continues from the last stored value, or from 1 in a new file, so the count keeps rising
    // across the rounds.
    for (int32_t i = Prefs::GetInt("counter") + 1;; ++i) {
        Prefs::SetInt("counter", i);
        Prefs::SetString("s", std::to_string(i));
        Prefs::SetFloat("f", float(i));
        if (!Prefs::Save()) {
            return 4;
        }
        // Reported only after Save has returned, so each number read by the parent stands for a
        // finished flush. Four bytes are written to a pipe in one piece.
        if (write(report, &i, sizeof i) != sizeof i) {
            return 5;
        }
    }
}

TEST_F(PrefsTest, AKilledFlushLeavesTheLastCompletedOne) {
    SKIP_UNDER_SANITIZERS("the store's crash safety does not depend on the build");
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> flushesBeforeKill(5, 50);
    // Yields between the last report read and the kill, so that the kill lands anywhere in a flush
    // (a child that shares the parent's core would otherwise be stopped right after its report).
    std::uniform_int_distribution<int> yieldsBeforeKill(0, 2000);
    int32_t last = 0;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        // The store is closed at this point in each round, as an SQLite connection must not be
        // carried across a fork.
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            // _exit skips the exit handlers and buffered output that the child copied from the
            // test program.
            _exit(CountAndFlush(db, fds[1]));
        }
        // While the parent held a write end, the reads below would never see the end of the pipe
        // and would hang after the child's death.
        close(fds[1]);
        const int wanted = flushesBeforeKill(rng);
        int got = 0;
        int32_t reported = 0;
        while (got < wanted && read(fds[0], &reported, sizeof reported) == sizeof reported) {
            last = reported;
            ++got;
        }
        for (int yields = yieldsBeforeKill(rng); yields > 0; --yields) {
            sched_yield();
        }
        kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is really gone, and its locks with it, before the file is opened
        // here.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        while (read(fds[0], &reported, sizeof reported) == sizeof reported) {
            last = reported; // flushes that completed before the kill landed
        }
        close(fds[0]);
        // Fewer reports than wanted mean that the pipe ended early; the exit codes 3, 4 and 5 of
        // CountAndFlush tell which step failed.
        ASSERT_EQ(got, wanted) << "the child stopped by itself, status " << status;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        ASSERT_TRUE(Prefs::Open(db));
        EXPECT_TRUE(Aside().empty());
        // With 37 as the last report, 37 and 38 are both right. Whichever it is, the string and
        // the float must match it, since the three are saved together and a partly applied flush
        // would leave them apart.
        const int32_t counter = Prefs::GetInt("counter", -1);
        // The flush in progress at the kill may have committed without being reported.
        EXPECT_TRUE(counter == last || counter == last + 1) << counter << " after " << last;
        EXPECT_EQ(Prefs::GetString("s"), std::to_string(counter));
        EXPECT_EQ(Prefs::GetFloat("f"), float(counter));
        last = counter;
        Prefs::Close();
    }
}

} // namespace
