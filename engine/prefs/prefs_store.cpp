// The preferences store keeps every value in a std::map and writes through SQLite only on Flush.
//
// Sections: durability, opening (locking, damage and moving aside), reads, writes, flush.
//
// Durability. The promise is that a write whose Flush() returned ok is never lost: not to a killed
// process, not to a power cut. SQLite gives that with WAL and synchronous=FULL: each commit
// appends its pages to the -wal file and fsyncs it before COMMIT returns, one fsync per commit
// (about 0.2 ms on our machines, below the 0.36 ms of writing a small file to a temporary name,
// fsync and rename). synchronous=NORMAL would be 20 times cheaper, but in WAL mode it syncs only
// at checkpoints, so the last commits before a power cut roll back: an acknowledged write lost.
// A rollback journal with FULL needs two or more fsyncs per commit plus creating and deleting the
// journal, so WAL+FULL is both the safe and the cheaper durable choice. A brand-new store also
// fsyncs its folder after the first commit, so the file's own name survives a power cut.
//
// Opening. A running instance holds an flock on FILE.lock for as long as the store is open; a
// second instance gets a message naming the holder at once, never a wait. (SQLite's own locks
// would let two processes share the file, but each keeps the whole store in memory, so the second
// would silently overwrite the first.) The kernel drops the flock when a process dies, so a
// killed game never leaves the store locked. A file that SQLite calls "not a database" or
// "malformed", or that fails PRAGMA integrity_check, or whose prefs table is not ours, is renamed
// to FILE.broken-YYYYMMDD-HHMMSS (UTC, with its -wal and -shm beside it) and a fresh store starts.
// Any other failure (no permission, disk error, a foreign tool holding the file) is reported, and
// the file is left alone: it may be perfectly good.
#include "engine/prefs/prefs_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/service.h"

namespace engine::prefs {
namespace {

// Pages of write-ahead log before SQLite copies them into the store (measured with prefs_bench:
// the write's p99 stays within its budget), and the size the log is cut back to after a
// checkpoint, above what it reaches between two, so that it is reused rather than regrown.
constexpr int WAL_CHECKPOINT_PAGES = 32;
constexpr int WAL_SIZE_LIMIT_BYTES = 256 * 1024;

constexpr const char* SCHEMA =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID";

bool IsDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string DbMessage(sqlite3* db) {
    return db ? sqlite3_errmsg(db) : "out of memory";
}

// Runs sql to the end; firstValue gets the first column of the first row when asked for.
int Exec(sqlite3* db, const char* sql, std::string* firstValue = nullptr) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    bool first = true;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (first && firstValue) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            *firstValue =
                text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0))) : "";
        }
        first = false;
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

void SyncFolder(const std::filesystem::path& dir) {
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::string Errno() {
    return std::strerror(errno);
}

// Takes the store's lock, or says who holds it.
Result<int> Lock(const std::filesystem::path& file) {
    const std::string lockPath = file.string() + ".lock";
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return Error(Format("prefs: cannot open the lock file {}: {}", lockPath, Errno()));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const std::string why = Errno();
        const bool held = errno == EWOULDBLOCK;
        char buf[32] = {};
        const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
        ::close(fd);
        if (!held) return Error(Format("prefs: cannot lock {}: {}", lockPath, why));
        std::string pid = n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : "";
        while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
        const bool numeric = !pid.empty() && pid.find_first_not_of("0123456789") == std::string::npos;
        return Error(
            Format("prefs: the store {} is in use by another running instance of drawfix{}; "
                   "close it and try again",
                   file.string(), numeric ? Format(" (pid {})", pid) : std::string()));
    }
    // The pid is only for the message above; a failure to write it changes nothing.
    const std::string pid = Format("{}\n", ::getpid());
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t n = ::pwrite(fd, pid.data(), pid.size(), 0);
    }
    return fd;
}

struct Attempt {
    sqlite3* db = nullptr;  // set when the store is ready
    bool damaged = false;   // the file is not a usable store: move it aside
    std::string reason;
};

Attempt Fail(sqlite3* db, int rc, std::string what) {
    Attempt a;
    a.damaged = IsDamage(rc);
    a.reason = Format("{}: {}", what, DbMessage(db));
    sqlite3_close_v2(db);
    return a;
}

// SQLite quietly opens a file it may not write (no permission for the file, or a -shm it cannot
// write) for reading only; every write would then fail while the game plays on as if saved.
Attempt ReadOnly(sqlite3* db) {
    sqlite3_close_v2(db);
    return {nullptr, false,
            "it can only be read, not written (check the permissions of the file, its folder and its "
            "-wal and -shm files)"};
}

// Opens the file and checks that it is a sound store of ours, creating the table when missing.
Attempt OpenChecked(const std::filesystem::path& file, int busyTimeoutMs) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return Fail(db, rc, "cannot open");
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, busyTimeoutMs);
    if (sqlite3_db_readonly(db, "main") == 1) return ReadOnly(db);

    // Checks come before anything that writes, so that a damaged file is kept exactly as it was.
    // The first statement reads the header: this is where a file that is no database shows.
    std::string verdict;
    if ((rc = Exec(db, "PRAGMA integrity_check", &verdict)) != SQLITE_OK)
        return Fail(db, rc, "integrity check");
    if (verdict != "ok") {
        sqlite3_close_v2(db);
        return {nullptr, true, Format("integrity check: {}", verdict)};
    }
    // A prefs table of some other shape is not a store we can read or safely write.
    std::string tables;
    if ((rc = Exec(db, "SELECT count(*) FROM sqlite_schema WHERE name = 'prefs'", &tables)) != SQLITE_OK)
        return Fail(db, rc, "cannot read the schema");
    if (tables != "0") {
        sqlite3_stmt* probe = nullptr;
        rc = sqlite3_prepare_v2(db, "SELECT key, value FROM prefs LIMIT 0", -1, &probe, nullptr);
        sqlite3_finalize(probe);
        if (rc != SQLITE_OK) {
            Attempt a = Fail(db, rc, "not a preferences store");
            a.damaged = true;
            return a;
        }
    }

    std::string mode;
    if ((rc = Exec(db, "PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK) return Fail(db, rc, "cannot set WAL");
    if (mode != "wal") {
        sqlite3_close_v2(db);
        return {nullptr, false, Format("cannot switch to the WAL journal (got '{}')", mode)};
    }
    if ((rc = Exec(db, "PRAGMA synchronous=FULL")) != SQLITE_OK)
        return Fail(db, rc, "cannot set synchronous");
    // SQLite's default waits for 1000 pages (4 MB) of log before a checkpoint, which for a store
    // of a few pages means the log grows by a page every commit until then, and on a nearly full
    // disk every commit after the first that cannot grow it fails. A short log is checkpointed
    // often and then reused from its start, so it never needs new space once it has its size.
    if ((rc = Exec(db, Format("PRAGMA wal_autocheckpoint={}", WAL_CHECKPOINT_PAGES).c_str())) != SQLITE_OK)
        return Fail(db, rc, "cannot set the checkpoint limit");
    if ((rc = Exec(db, Format("PRAGMA journal_size_limit={}", WAL_SIZE_LIMIT_BYTES).c_str())) != SQLITE_OK)
        return Fail(db, rc, "cannot set the log size limit");
    if ((rc = Exec(db, SCHEMA)) != SQLITE_OK) return Fail(db, rc, "cannot create the prefs table");
    // Some read-only cases (a -shm that cannot be written) show only when a write begins.
    rc = Exec(db, "BEGIN IMMEDIATE");
    if ((rc & 0xff) == SQLITE_READONLY) return ReadOnly(db);
    if (rc == SQLITE_OK) Exec(db, "ROLLBACK");
    return {db, false, {}};
}

std::string Stamp(std::chrono::system_clock::time_point when) {
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &utc);
    return buf;
}

// Renames the damaged store (and its journal files) out of the way; returns the new name.
Result<std::filesystem::path> MoveAside(const std::filesystem::path& file,
                                        std::chrono::system_clock::time_point when) {
    const std::string base = file.string() + ".broken-" + Stamp(when);
    std::filesystem::path target = base;
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(target, ec); ++n) target = Format("{}-{}", base, n);
    std::filesystem::rename(file, target, ec);
    if (ec)
        return Error(
            Format("prefs: cannot move the damaged store {} aside: {}", file.string(), ec.message()));
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::filesystem::path side = file.string() + suffix;
        if (std::filesystem::exists(side, ec)) std::filesystem::rename(side, target.string() + suffix, ec);
    }
    SyncFolder(file.parent_path());
    return target;
}

bool SameValue(const PrefsValue& a, const PrefsValue& b) {
    if (a.index() != b.index()) return false;
    if (const float* fa = std::get_if<float>(&a)) {
        // Bitwise, so that -0.0 replaces 0.0 and a write is never skipped by a rounding equality.
        const float fb = std::get<float>(b);
        return std::memcmp(fa, &fb, sizeof fb) == 0;
    }
    return a == b;
}

const char* Article(ValueType type) {
    return type == ValueType::Int ? "an" : "a";
}

}  // namespace

std::string_view ToString(ValueType type) {
    switch (type) {
        case ValueType::Int:
            return "int";
        case ValueType::Float:
            return "float";
        case ValueType::String:
            return "string";
    }
    return "?";
}

std::filesystem::path PrefsStore::FileIn(const std::filesystem::path& dataDir) {
    return dataDir / "prefs.sqlite";
}

// ---- opening -------------------------------------------------------------------------------

Result<std::unique_ptr<PrefsStore>> PrefsStore::Open(const std::filesystem::path& file,
                                                     PrefsOpenOptions options) {
    std::error_code ec;
    const std::filesystem::path dir = file.parent_path();
    if (!dir.empty()) {
        std::filesystem::create_directories(dir, ec);
        if (ec) return Error(Format("prefs: cannot create the folder {}: {}", dir.string(), ec.message()));
    }
    // Two data folders can reach one store through links (a linked file or folder); each would
    // keep its own copy in memory and overwrite the other's. The lock and SQLite both take the
    // real file, so the second is refused as a second run on one folder is.
    const std::filesystem::path real = std::filesystem::weakly_canonical(file, ec);
    if (ec) return Error(Format("prefs: cannot resolve the store's path {}: {}", file.string(), ec.message()));
    Result<int> lock = Lock(real);
    if (!lock) return Error(lock.error());

    std::unique_ptr<PrefsStore> store(new PrefsStore());
    store->_file = real;
    store->_lockFd = lock.value();
    store->_syncFolder = !std::filesystem::exists(real, ec);

    Attempt attempt = OpenChecked(real, options.busyTimeoutMs);
    if (!attempt.db && attempt.damaged) {
        const auto now = options.clock ? options.clock() : std::chrono::system_clock::now();
        Result<std::filesystem::path> aside = MoveAside(real, now);
        if (!aside) {
            Log::Error(aside.error());
            return Error(aside.error());
        }
        Log::Error(Format("prefs: the store {} is damaged ({}); kept it as {} and started a fresh store",
                          file.string(), attempt.reason, aside.value().string()));
        store->_syncFolder = true;
        attempt = OpenChecked(real, options.busyTimeoutMs);
    }
    if (!attempt.db)
        return Error(Format("prefs: cannot open the store {}: {}", file.string(), attempt.reason));
    store->_db = attempt.db;

    if (Result<void> ready = store->Prepare(); !ready) return Error(ready.error());
    if (Result<void> loaded = store->Load(); !loaded) return Error(loaded.error());
    return store;
}

std::unique_ptr<PrefsStore> PrefsStore::OpenInMemory() {
    std::unique_ptr<PrefsStore> store(new PrefsStore());
    const int rc = sqlite3_open(":memory:", &store->_db);
    // An in-memory database fails only when memory is out; nothing sensible goes on from there.
    if (rc != SQLITE_OK || Exec(store->_db, SCHEMA) != SQLITE_OK || !store->Prepare()) {
        Log::Error(Format("prefs: cannot create an in-memory store: {}", DbMessage(store->_db)));
        std::abort();
    }
    return store;
}

Result<void> PrefsStore::Prepare() {
    const struct {
        sqlite3_stmt** stmt;
        const char* sql;
    } statements[] = {
        {&_upsert, "INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)"},
        {&_erase, "DELETE FROM prefs WHERE key = ?1"},
        {&_eraseAll, "DELETE FROM prefs"},
    };
    for (const auto& s : statements) {
        if (sqlite3_prepare_v3(_db, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr) != SQLITE_OK)
            return Error(Format("prefs: cannot prepare '{}': {}", s.sql, DbMessage(_db)));
    }
    return Ok();
}

// Rows that a tampered file could hold and this store cannot (a blob, an integer past 32 bits)
// are skipped with a warning: the rest of the player's values still load.
Result<void> PrefsStore::Load() {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(_db, "SELECT key, value FROM prefs", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return Error(Format("prefs: cannot read {}: {}", _file.string(), DbMessage(_db)));
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        std::string key(k ? k : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
        switch (sqlite3_column_type(stmt, 1)) {
            case SQLITE_INTEGER: {
                const sqlite3_int64 v = sqlite3_column_int64(stmt, 1);
                if (v < std::numeric_limits<std::int32_t>::min() ||
                    v > std::numeric_limits<std::int32_t>::max()) {
                    Log::Warn(Format("prefs: key '{}' holds {}, past a 32-bit integer; skipped it", key, v));
                    continue;
                }
                _values.emplace(std::move(key), static_cast<std::int32_t>(v));
                break;
            }
            case SQLITE_FLOAT:
                _values.emplace(std::move(key), static_cast<float>(sqlite3_column_double(stmt, 1)));
                break;
            case SQLITE_TEXT: {
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
                _values.emplace(
                    std::move(key),
                    std::string(t ? t : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 1))));
                break;
            }
            default:
                Log::Warn(Format("prefs: key '{}' holds neither a number nor a text; skipped it", key));
        }
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return Error(Format("prefs: cannot read {}: {}", _file.string(), DbMessage(_db)));
    return Ok();
}

PrefsStore::~PrefsStore() {
    if (_db && IsDirty()) (void)Flush();
    for (sqlite3_stmt* stmt : {_upsert, _erase, _eraseAll}) sqlite3_finalize(stmt);
    if (_db) sqlite3_close_v2(_db);
    if (_lockFd >= 0) ::close(_lockFd);  // drops the flock
}

// ---- reads ---------------------------------------------------------------------------------

const PrefsValue* PrefsStore::Find(std::string_view key) const {
    const auto it = _values.find(key);
    return it == _values.end() ? nullptr : &it->second;
}

bool PrefsStore::HasKey(std::string_view key) const {
    return _values.find(key) != _values.end();
}

template <class T>
T PrefsStore::GetAs(std::string_view key, T defaultValue, std::string_view wanted) const {
    const PrefsValue* value = Find(key);
    if (!value) return defaultValue;
    if (const T* v = std::get_if<T>(value)) return *v;
    const ValueType held = TypeOf(*value);
    Log::Warn(Format("prefs: key '{}' holds {} {}, not {} {}; using the default", key, Article(held),
                     ToString(held), wanted == "int" ? "an" : "a", wanted));
    return defaultValue;
}

std::int32_t PrefsStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    return GetAs<std::int32_t>(key, defaultValue, "int");
}

float PrefsStore::GetFloat(std::string_view key, float defaultValue) const {
    return GetAs<float>(key, defaultValue, "float");
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const PrefsValue* value = Find(key);
    if (value && std::holds_alternative<std::string>(*value)) return std::get<std::string>(*value);
    return GetAs<std::string>(key, std::string(defaultValue), "string");
}

std::vector<std::pair<std::string, PrefsValue>> PrefsStore::Entries() const {
    return {_values.begin(), _values.end()};
}

// ---- writes --------------------------------------------------------------------------------

void PrefsStore::MarkDirty(std::string_view key, bool deleted) {
    const auto it = _dirty.find(key);
    if (it != _dirty.end())
        it->second = deleted;
    else
        _dirty.emplace(std::string(key), deleted);
}

void PrefsStore::Put(std::string_view key, PrefsValue value) {
    const auto it = _values.find(key);
    if (it != _values.end()) {
        // Writing what is already there (a switch set to its own state) costs no disk write.
        if (SameValue(it->second, value)) return;
        it->second = std::move(value);
    } else {
        _values.emplace(std::string(key), std::move(value));
    }
    MarkDirty(key, false);
}

void PrefsStore::SetInt(std::string_view key, std::int32_t value) {
    Put(key, value);
}

void PrefsStore::SetFloat(std::string_view key, float value) {
    // SQLite stores NaN as NULL, which would read back as no value at all.
    if (std::isnan(value)) {
        Log::Warn(Format("prefs: key '{}': NaN cannot be stored; kept the previous value", key));
        return;
    }
    Put(key, value);
}

void PrefsStore::SetString(std::string_view key, std::string_view value) {
    Put(key, std::string(value));
}

void PrefsStore::DeleteKey(std::string_view key) {
    const auto it = _values.find(key);
    if (it == _values.end()) return;
    _values.erase(it);
    MarkDirty(key, true);
}

void PrefsStore::DeleteAll() {
    _values.clear();
    _dirty.clear();
    _deleteAll = true;
}

// ---- flush ---------------------------------------------------------------------------------

Result<void> PrefsStore::Flush() {
    if (!IsDirty()) return Ok();
    const auto fail = [this](std::string_view what) -> Result<void> {
        const std::string message =
            Format("prefs: cannot write {} to {}: {} ({})",
                   _deleteAll ? "the cleared store" : Format("{} keys", _dirty.size()),
                   _file.empty() ? "memory" : _file.string(), what, DbMessage(_db));
        if (sqlite3_get_autocommit(_db) == 0) Exec(_db, "ROLLBACK");
        if (!_flushFailing) Log::Error(message);
        _flushFailing = true;
        return Error(message);
    };
    const auto run = [](sqlite3_stmt* stmt) {
        const int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return rc == SQLITE_DONE;
    };

    if (Exec(_db, "BEGIN IMMEDIATE") != SQLITE_OK) return fail("begin");
    if (_deleteAll && !run(_eraseAll)) return fail("delete all");
    for (const auto& [key, deleted] : _dirty) {
        sqlite3_stmt* stmt = deleted ? _erase : _upsert;
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (!deleted) {
            const PrefsValue& value = _values.find(key)->second;
            if (const auto* i = std::get_if<std::int32_t>(&value))
                sqlite3_bind_int(stmt, 2, *i);
            else if (const auto* f = std::get_if<float>(&value))
                sqlite3_bind_double(stmt, 2, *f);
            else {
                const std::string& s = std::get<std::string>(value);
                sqlite3_bind_text(stmt, 2, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
            }
        }
        if (!run(stmt)) return fail(Format("key '{}'", key));
    }
    if (Exec(_db, "COMMIT") != SQLITE_OK) return fail("commit");

    if (_syncFolder) {
        SyncFolder(_file.parent_path());
        _syncFolder = false;
    }
    _dirty.clear();
    _deleteAll = false;
    if (_flushFailing) Log::Info(Format("prefs: writes reach {} again", _file.string()));
    _flushFailing = false;
    return Ok();
}

bool FlushDirtyPrefs() {
    PrefsStore* store = Service<PrefsStore>::TryGet();
    if (!store || !store->IsDirty()) return true;
    return store->Flush().ok();
}

Result<void> FlushInstalledPrefs() {
    PrefsStore* store = Service<PrefsStore>::TryGet();
    if (!store || !store->IsDirty()) return Ok();
    return store->Flush();
}

}  // namespace engine::prefs
