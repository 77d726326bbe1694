/*
 * Runs the preferences store against real SQLite files and checks typed reads, buffered writes,
 * recovery from damage, refusals at open and flushes that fail. The tests share a fixture that
 * gives each one its own folder. Reads see pending writes at once, but the file changes only on
 * Flush or when the store is destroyed, so tests look at the result through a second SQLite
 * connection or by reopening. An open store holds its file, so it must be gone before the same
 * path can be opened again. Failures are brought about from outside, with overwritten bytes,
 * foreign tables, locks and size limits.
 */
#include "engine/prefs/prefs_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/service.h"

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::prefs::PrefsOpenOptions;
using engine::prefs::PrefsStore;
using engine::prefs::PrefsValue;
using engine::prefs::ValueType;

namespace {

// A fresh data folder per test, removed afterwards.
class PrefsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal. If it fails, the ASSERT ends SetUp and the test body does not run.
        char pattern[] = "/tmp/drawfix-prefs-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        file = PrefsStore::FileIn(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // A failed open is recorded without ending the test and gives null, so a test that expects
    // trouble at open calls PrefsStore::Open itself.
    std::unique_ptr<PrefsStore> OpenStore(PrefsOpenOptions options = {}) {
        auto store = PrefsStore::Open(file, std::move(options));
        EXPECT_TRUE(store.ok()) << store.error();
        return store.ok() ? std::move(store).value() : nullptr;
    }

    // Counts rows as another reader of the file sees them (WAL lets it read beside the store).
    int RowsOnDisk() {
        // A separate connection sees only what has been committed, which is how a test tells
        // flushed writes from pending ones. -1 means that the query failed, for instance because
        // there is no prefs table, and is distinct from an empty table's 0.
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT count(*) FROM prefs", -1, &stmt, nullptr);
        const int rows = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return rows;
    }

    // Works on the file behind the store's back and creates it if it does not exist, which the
    // foreign-table case relies on.
    void Sql(const char* sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        char* err = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
        sqlite3_free(err);
        sqlite3_close(db);
    }

    std::vector<fs::path> BrokenFiles() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().filename().string().find(".broken-") != std::string::npos)
                found.push_back(entry.path());
        // Directory order is unspecified. Sorted, the plain name comes before the same name with
        // "-2" added, and the tests compare the list in that order.
        std::sort(found.begin(), found.end());
        return found;
    }

    static std::string ReadFile(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void WriteFile(const fs::path& path, const std::string& bytes) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before anything opens the file.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }

    fs::path dir;
    fs::path file;
};

// 2026-12-23 19:53:04 UTC
PrefsOpenOptions FixedClock() {
    // A fixed clock makes the name of a moved-aside file predictable, so the tests can compare it
    // exactly.
    return {.clock = [] { return std::chrono::system_clock::from_time_t(1798055584); }};
}

}  // namespace

TEST_F(PrefsStoreTest, KeepsValuesAcrossReopening) {
    {
        // The block ends the first store's life before the next one opens; while it lived, the
        // second open would be refused.
        auto store = OpenStore();
        EXPECT_EQ(store->GetInt("ClearedLevel"), 0);
        EXPECT_EQ(store->GetInt("SoundActive", 1), 1);
        store->SetInt("ClearedLevel", 12);
        store->SetFloat("Volume", 0.75f);
        store->SetString("Korvo_FirstLoginTime", "2026/12/23 19:53:04");
        ASSERT_TRUE(store->Flush().ok());
    }
    auto store = OpenStore();
    EXPECT_EQ(store->GetInt("ClearedLevel"), 12);
    EXPECT_EQ(store->GetFloat("Volume"), 0.75f);
    EXPECT_EQ(store->GetString("Korvo_FirstLoginTime"), "2026/12/23 19:53:04");
    EXPECT_TRUE(store->HasKey("Volume"));
    EXPECT_FALSE(store->HasKey("TotalCoin"));
}

TEST_F(PrefsStoreTest, ValuesAndKeysRoundTripUnchanged) {
    // The cases sit at the edges of what a key or value can be. The explicit length 3 keeps the
    // NUL and the b after it, the quoted key would break any SQL put together from text, and the
    // empty key is a key like any other. SQLite holds reals as 8-byte doubles, into which every
    // float converts exactly, so even the smallest denormal must come back unchanged.
    const std::pair<std::string, PrefsValue> cases[] = {
        {"Chinese", std::string("关卡完成，获得金币")},
        {"emoji", std::string("🎨✏️👍🏽 pen")},
        {"empty", std::string()},
        {"embedded NUL", std::string("a\0b", 3)},
        {"not UTF-8", std::string("\xff\xfe")},
        {"long", std::string(100000, 'x')},
        {"int min", std::numeric_limits<std::int32_t>::min()},
        {"int max", std::numeric_limits<std::int32_t>::max()},
        {"negative zero", -0.0f},
        {"infinity", std::numeric_limits<float>::infinity()},
        {"denormal", std::numeric_limits<float>::denorm_min()},
        {"third", 1.0f / 3.0f},
        {"皮肤_解锁", 7},
        {"quote'); DROP TABLE prefs; --", std::string("x'y\"z")},
        {"", 5},
    };
    {
        auto store = OpenStore();
        for (const auto& [key, value] : cases) {
            if (const auto* i = std::get_if<std::int32_t>(&value))
                store->SetInt(key, *i);
            else if (const auto* f = std::get_if<float>(&value))
                store->SetFloat(key, *f);
            else
                store->SetString(key, std::get<std::string>(value));
        }
        ASSERT_TRUE(store->Flush().ok());
    }
    auto store = OpenStore();
    // An equal count shows that no two keys were merged and that nothing was added.
    EXPECT_EQ(store->Entries().size(), std::size(cases));
    for (const auto& [key, value] : cases) {
        SCOPED_TRACE(key);
        const PrefsValue* stored = store->Find(key);
        ASSERT_NE(stored, nullptr);
        // The type is compared first, since std::get<float> below would throw if the value came
        // back as another type.
        ASSERT_EQ(stored->index(), value.index());
        if (const auto* f = std::get_if<float>(&value)) {
            const float g = std::get<float>(*stored);
            // An ordinary comparison would accept 0.0 for -0.0, because the two are equal as
            // numbers.
            EXPECT_EQ(std::memcmp(f, &g, sizeof g), 0) << g;  // bit for bit: -0.0 stays negative
        } else {
            EXPECT_EQ(*stored, value);
        }
    }
}

TEST_F(PrefsStoreTest, ReadingAnotherTypeGivesTheDefaultAndAWarningNamingTheKey) {
    auto store = PrefsStore::OpenInMemory();
    store->SetInt("TotalCoin", 40);
    store->SetFloat("Volume", 0.5f);
    store->SetString("Korvo_NewUserAdsCount", "3");
    // Capturing starts after the writes, so only the reads below can add lines.
    LogCapture log;
    EXPECT_EQ(store->GetFloat("TotalCoin", -1.0f), -1.0f);
    EXPECT_EQ(store->GetString("TotalCoin", "none"), "none");
    EXPECT_EQ(store->GetInt("Volume", -1), -1);
    // The text "3" is not converted to a number: a key holds one type, and reading another gives
    // the caller's default.
    EXPECT_EQ(store->GetInt("Korvo_NewUserAdsCount", 9), 9);
    // Four reads of the wrong type give four lines, so each mismatch warns once.
    ASSERT_EQ(log.Lines().size(), 4u);
    for (const auto& line : log.Lines()) EXPECT_EQ(line.level, engine::LogLevel::Warning);
    EXPECT_TRUE(log.Contains("prefs: key 'TotalCoin' holds an int, not a float; using the default"));
    EXPECT_TRUE(
        log.Contains("prefs: key 'Korvo_NewUserAdsCount' holds a string, not an int; using the default"));

    log.Clear();
    EXPECT_EQ(store->GetInt("Missing", 3), 3);  // absent is not a mismatch
    EXPECT_EQ(store->GetInt("TotalCoin", 3), 40);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PrefsStoreTest, WritesReachTheDiskOnlyOnFlushAndAllAtOnce) {
    auto store = OpenStore();
    EXPECT_FALSE(store->IsDirty());
    store->SetInt("ClearedLevel", 1);
    store->SetInt("TotalCoin", 10);
    EXPECT_TRUE(store->IsDirty());
    EXPECT_EQ(store->GetInt("TotalCoin"), 10);  // reads see the write before it is flushed
    // Opening has already created the table, so the count is 0 and not the -1 of a failed query.
    EXPECT_EQ(RowsOnDisk(), 0);

    ASSERT_TRUE(store->Flush().ok());
    EXPECT_FALSE(store->IsDirty());
    EXPECT_EQ(RowsOnDisk(), 2);

    store->SetInt("TotalCoin", 10);  // same value: nothing to write
    EXPECT_FALSE(store->IsDirty());
    store->SetFloat("TotalCoin", 10.0f);  // same number, another type: a real change
    EXPECT_TRUE(store->IsDirty());
}

TEST_F(PrefsStoreTest, DeletionsPersist) {
    {
        auto store = OpenStore();
        for (const char* key : {"a", "b", "c"}) store->SetInt(key, 1);
        ASSERT_TRUE(store->Flush().ok());
        store->DeleteKey("b");
        // Deleting a key that was never set is allowed and must not make the flush fail.
        store->DeleteKey("never-there");
        ASSERT_TRUE(store->Flush().ok());
    }
    {
        auto store = OpenStore();
        EXPECT_TRUE(store->HasKey("a"));
        EXPECT_FALSE(store->HasKey("b"));
        // A key set after DeleteAll in the same frame survives it; nothing older does.
        store->DeleteAll();
        store->SetString("after", "kept");
        EXPECT_FALSE(store->HasKey("a"));
        // ~PrefsStore flushes what is still dirty.
    }
    // Both the DeleteAll and the later write were still pending when the store was destroyed. Its
    // flush has to clear the old rows first and write "after" second; the other way round nothing
    // would be left.
    auto store = OpenStore();
    ASSERT_EQ(store->Entries().size(), 1u);
    EXPECT_EQ(store->GetString("after"), "kept");
}

TEST_F(PrefsStoreTest, EntriesAreSortedByKey) {
    auto store = PrefsStore::OpenInMemory();
    // Keys are ordered by their bytes, not by alphabet or language: 'Z' (0x5A) comes before 'a'
    // (0x61), "a" before the longer "ab", and the Chinese key last because its first UTF-8 byte
    // lies above 0x7f.
    for (const char* key : {"b", "Z", "a", "ab", "关"}) store->SetInt(key, 0);
    std::vector<std::string> keys;
    for (const auto& entry : store->Entries()) keys.push_back(entry.first);
    EXPECT_EQ(keys, (std::vector<std::string>{"Z", "a", "ab", "b", "关"}));
}

TEST_F(PrefsStoreTest, NaNIsRefusedWithAWarning) {
    auto store = PrefsStore::OpenInMemory();
    store->SetFloat("Volume", 0.5f);
    LogCapture log;
    // SQLite turns a bound NaN into NULL, so the value would be lost on the way to the file. The
    // store refuses it up front and keeps the 0.5 it had.
    store->SetFloat("Volume", std::nanf(""));
    EXPECT_EQ(store->GetFloat("Volume"), 0.5f);
    EXPECT_TRUE(log.Contains("prefs: key 'Volume': NaN cannot be stored"));
}

TEST_F(PrefsStoreTest, DamagedStoreIsMovedAsideAndAFreshOneStarts) {
    // The bytes lack SQLite's header text, so the file is rejected as no database at all.
    const auto garbage = [&] { WriteFile(file, std::string(5000, 'G')); };
    const auto pageNeverUsed = [&] {
        {
            // Closing the store in this block writes its pending keys and lets SQLite fold its log
            // back into the main file, so the bytes read below are the complete database.
            auto store = OpenStore();
            for (int i = 0; i < 50; ++i) store->SetString(engine::Format("k{}", i), std::string(100, 'v'));
        }
        // Claim one page more than the file holds, then add it empty: SQLite opens the file,
        // but PRAGMA integrity_check reports the page as never used.
        std::string bytes = ReadFile(file);
        // The SQLite header is 100 bytes long, so this also guarantees that the page count at
        // offset 28 exists.
        ASSERT_GT(bytes.size(), 100u);
        auto pages = static_cast<std::uint32_t>(bytes.size() / 4096);
        ++pages;
        // The header holds the page count as a big-endian number, highest byte first: 6 pages are
        // written as 00 00 00 06. The count has to agree with the page appended next, since a file
        // shorter than it claims would fail for another reason than the one tested.
        for (int i = 0; i < 4; ++i) bytes[28 + i] = static_cast<char>(pages >> (24 - 8 * i));
        bytes.append(4096, '\0');
        WriteFile(file, bytes);
    };
    // This is a sound SQLite file with a table of the right name, so only a look at the columns
    // can tell that it is not a preferences store.
    const auto foreignTable = [&] { Sql("CREATE TABLE prefs(id INTEGER PRIMARY KEY, blob BLOB)"); };
    const struct {
        const char* name;
        std::function<void()> damage;
        const char* reason;
    } cases[] = {
        {"not a database", garbage, "file is not a database"},
        {"fails its integrity check", pageNeverUsed, "is never used"},
        {"someone else's table", foreignTable, "not a preferences store"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The round before left its moved-aside file and a fresh store behind. Both have to go, or
        // the check for exactly one broken file would fail and the damage would land on an
        // existing store.
        for (const auto& p : BrokenFiles()) fs::remove(p);
        fs::remove(file);
        c.damage();
        // Read before the open, because opening moves the file away.
        const std::string original = ReadFile(file);

        LogCapture log;
        auto store = OpenStore(FixedClock());
        ASSERT_NE(store, nullptr);
        EXPECT_TRUE(store->Entries().empty());
        const fs::path kept = file.string() + ".broken-20261223-195304";
        ASSERT_EQ(BrokenFiles(), std::vector<fs::path>{kept});
        // Compared inside EXPECT_TRUE so that a mismatch does not print thousands of raw bytes.
        EXPECT_TRUE(ReadFile(kept) == original);  // kept for the player, byte for byte
        // One error line must tell the whole story: that the store is damaged, why, and where the
        // old file went.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
        EXPECT_TRUE(log.Contains("is damaged")) << log.Lines()[0].text;
        EXPECT_TRUE(log.Contains(c.reason)) << log.Lines()[0].text;
        EXPECT_TRUE(log.Contains(kept.string())) << log.Lines()[0].text;

        store->SetInt("ClearedLevel", 1);  // the fresh store works
        ASSERT_TRUE(store->Flush().ok());
    }
}

TEST_F(PrefsStoreTest, ASecondDamagedStoreInTheSameSecondGetsItsOwnName) {
    for (int round = 0; round < 2; ++round) {
        WriteFile(file, "not sqlite at all");
        LogCapture log;
        // The returned store is destroyed at the end of this statement and lets go of the file, so
        // the second round can overwrite the fresh store. Both rounds see the same fixed second,
        // so the second one must pick a new name and not replace the first file.
        ASSERT_NE(OpenStore(FixedClock()), nullptr);
    }
    EXPECT_EQ(BrokenFiles(), (std::vector<fs::path>{file.string() + ".broken-20261223-195304",
                                                    file.string() + ".broken-20261223-195304-2"}));
}

TEST_F(PrefsStoreTest, AStoreHeldByAnotherInstanceIsRefusedAtOnce) {
    auto first = OpenStore();
    first->SetInt("TotalCoin", 5);
    ASSERT_TRUE(first->Flush().ok());

    // The holder is this same process, so the hold must work between two stores of one process
    // too, and the pid in the message is our own.
    auto second = PrefsStore::Open(file);
    ASSERT_FALSE(second.ok());
    EXPECT_NE(second.error().find("in use by another running instance of drawfix (pid " +
                                  std::to_string(getpid()) + ")"),
              std::string::npos)
        << second.error();
    EXPECT_TRUE(BrokenFiles().empty());  // a held store is not a damaged one

    // Destroying the store releases the file; no other step is needed before the next open.
    first.reset();
    auto third = OpenStore();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->GetInt("TotalCoin"), 5);
}

TEST_F(PrefsStoreTest, AFailedFlushKeepsTheWritesForTheNextOne) {
    // The short timeout makes each blocked flush give up after about 10 ms, so the test stays
    // quick.
    auto store = OpenStore({.busyTimeoutMs = 10});
    store->SetInt("ClearedLevel", 3);
    // A tool outside drawfix holds the write lock, so the flush cannot begin.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock at once; a plain BEGIN would take none until its first write
    // and the flush would go through.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    LogCapture log;
    EXPECT_FALSE(store->Flush().ok());
    EXPECT_FALSE(store->Flush().ok());
    EXPECT_TRUE(store->IsDirty());
    EXPECT_EQ(log.Count("prefs: cannot write"), 1u);  // once per run of failures, not every frame

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(store->Flush().ok());
    EXPECT_FALSE(store->IsDirty());
    // The write that failed twice is there, as a single row.
    EXPECT_EQ(RowsOnDisk(), 1);
}

TEST_F(PrefsStoreTest, RowsItCannotHoldAreSkippedAndTheRestLoads) {
    { auto store = OpenStore(); }
    // 4294967296 is 2^32, which would turn into 0 if it were simply cut to 32 bits. The good row
    // comes last, so it loads only if the two bad ones are passed over and do not end the load.
    Sql("INSERT INTO prefs VALUES('big', 4294967296), ('blob', x'00ff'), ('TotalCoin', 30)");
    LogCapture log;
    auto store = OpenStore();
    EXPECT_EQ(store->GetInt("TotalCoin"), 30);
    EXPECT_FALSE(store->HasKey("big"));
    EXPECT_FALSE(store->HasKey("blob"));
    EXPECT_TRUE(log.Contains("prefs: key 'big' holds 4294967296, past a 32-bit integer; skipped it"));
    EXPECT_TRUE(log.Contains("prefs: key 'blob' holds neither a number nor a text; skipped it"));
}

TEST_F(PrefsStoreTest, TheFrameLoopFlushesTheInstalledStore) {
    EXPECT_TRUE(engine::prefs::FlushDirtyPrefs());  // nothing installed: nothing to do
    // FlushDirtyPrefs takes no store: it works on the one installed as a service, which this puts
    // in place until the end of the test.
    engine::ScopedService<PrefsStore> service(OpenStore());
    service->SetInt("TotalCoin", 20);
    EXPECT_TRUE(engine::prefs::FlushDirtyPrefs());
    EXPECT_FALSE(service->IsDirty());
    EXPECT_EQ(RowsOnDisk(), 1);
}

// A disk that has no room left: no file of this process may grow past what it holds now, as when
// the last free block went while the game was running. The limit is lifted at the end.
class NoRoomToGrow {
public:
    // The limit applies to the size of each file and not to their sum, so writing over existing
    // bytes still works and only growth fails.
    explicit NoRoomToGrow(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &_old);
        _oldHandler = std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG
        // Only the soft limit is lowered. The hard limit stays as it was, because a process
        // without privileges could not raise it again.
        const rlimit now{bytes, _old.rlim_max};
        setrlimit(RLIMIT_FSIZE, &now);
    }
    ~NoRoomToGrow() {
        // The limit goes before the handler. In the other order, a write in between could meet the
        // default action of SIGXFSZ, which ends the process.
        setrlimit(RLIMIT_FSIZE, &_old);
        std::signal(SIGXFSZ, _oldHandler);
    }

private:
    rlimit _old{};
    void (*_oldHandler)(int) = nullptr;
};

TEST_F(PrefsStoreTest, TheLogStaysSmallSoThatAFullDiskStillTakesEveryWrite) {
    auto store = OpenStore();
    // Enough commits for the log to reach the size it keeps.
    for (int level = 1; level <= 200; ++level) {
        store->SetInt("ClearedLevel", level);
        store->SetInt("TotalCoin", level * 10);
        ASSERT_TRUE(store->Flush().ok());
    }
    const fs::path wal = file.string() + "-wal";
    ASSERT_TRUE(fs::exists(wal));
    EXPECT_LE(fs::file_size(wal), 256u * 1024u);  // SQLite's default lets it reach 4 MB

    {
        // One limit covers both files, so it is set to the larger of the two.
        NoRoomToGrow full(std::max(fs::file_size(wal), fs::file_size(file)));
        // These commits change two small rows that already exist, so the database needs no new
        // pages. They can all succeed only if the log is written over from its start again and
        // again and does not grow.
        for (int level = 201; level <= 3000; ++level) {
            store->SetInt("ClearedLevel", level);
            store->SetInt("TotalCoin", level * 10);
            ASSERT_TRUE(store->Flush().ok()) << "level " << level;
        }
    }
    store.reset();
    EXPECT_EQ(OpenStore()->GetInt("ClearedLevel"), 3000);
}

TEST_F(PrefsStoreTest, AFlushThatCannotReachTheDiskSaysSoUntilOneDoes) {
    auto store = OpenStore();
    store->SetInt("ClearedLevel", 1);
    ASSERT_TRUE(store->Flush().ok());
    // 512 KiB is 128 pages of 4096 bytes, far more than either file holds at this point, so the
    // flush cannot fit under the limit.
    store->SetString("Big", std::string(512 * 1024, 'x'));  // needs new pages
    {
        NoRoomToGrow full(std::max(fs::file_size(file.string() + "-wal"), fs::file_size(file)));
        EXPECT_FALSE(store->Flush().ok());
        EXPECT_TRUE(store->IsFlushFailing());
        // The store stays dirty, so the large text is still in memory for the flush after the
        // limit is lifted.
        EXPECT_TRUE(store->IsDirty());
    }
    ASSERT_TRUE(store->Flush().ok());  // room again: the kept writes go through
    EXPECT_FALSE(store->IsFlushFailing());
    store.reset();
    EXPECT_EQ(OpenStore()->GetString("Big").size(), 512u * 1024u);
}

TEST_F(PrefsStoreTest, AStoreSQLiteCouldOnlyReadIsRefusedAtOpen) {
    { OpenStore()->SetInt("TotalCoin", 5); }
    // A -shm that cannot be made: SQLite falls back to reading only.
    fs::create_directory(file.string() + "-shm");
    // Closing the store above made SQLite remove its own -shm file, which left the name free for a
    // directory. Open has to notice the fallback itself, or the first failure would only come with
    // a later flush.
    auto opened = PrefsStore::Open(file);
    ASSERT_FALSE(opened.ok());
    EXPECT_NE(opened.error().find("can only be read"), std::string::npos) << opened.error();
    EXPECT_TRUE(BrokenFiles().empty());  // nothing wrong with the store itself
    fs::remove(file.string() + "-shm");

    // The first half of the test needs no permissions and holds for root too; only the rest is
    // skipped.
    if (geteuid() == 0) return;  // permissions do not hold root back
    // Now the file itself is read-only while its folder stays writable, a second way to the same
    // refusal.
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
    opened = PrefsStore::Open(file);
    ASSERT_FALSE(opened.ok());
    EXPECT_NE(opened.error().find("can only be read"), std::string::npos) << opened.error();
}

TEST_F(PrefsStoreTest, TwoFoldersSharingOneStoreThroughLinksAreRefusedAsTwoRuns) {
    auto first = OpenStore();
    const fs::path other = dir / "other";
    const fs::path linkedFolder = dir / "linked";
    fs::create_directory(other);
    fs::create_symlink(file, PrefsStore::FileIn(other));  // the file linked
    fs::create_directory_symlink(dir, linkedFolder);        // the whole folder linked
    // Both paths differ from the first store's as text but lead to the same file, so the hold must
    // follow the real file and not the name it was opened by.
    for (const fs::path& path : {PrefsStore::FileIn(other), PrefsStore::FileIn(linkedFolder)}) {
        auto second = PrefsStore::Open(path);
        ASSERT_FALSE(second.ok()) << path;
        EXPECT_NE(second.error().find("in use by another running instance"), std::string::npos)
            << second.error();
    }
    first.reset();
    auto through = PrefsStore::Open(PrefsStore::FileIn(other));
    ASSERT_TRUE(through.ok()) << through.error();
    through.value()->SetInt("TotalCoin", 7);
    // Destroying the store writes the pending 7 and releases the file, so the open by its real
    // path below can succeed.
    through.value().reset();
    EXPECT_EQ(OpenStore()->GetInt("TotalCoin"), 7);  // the link led to the one real store
}
