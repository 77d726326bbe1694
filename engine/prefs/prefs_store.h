// The persistent key-value store of the player's values: 32-bit integers, floats and UTF-8 texts
// under text keys, kept in SQLite (DATA_DIR/prefs.sqlite). The whole store lives in memory, so a
// read never touches the disk; writes mark their key dirty and reach the disk on Flush(), in one
// transaction. Main thread only. Reached through engine::Service<engine::prefs::PrefsStore>.
//
// Who flushes: the SDK layer's writes call Flush() at once; the frame loop calls FlushDirtyPrefs()
// at the end of every frame, on focus loss and at exit, so a game-side write is on disk by the end
// of the frame that made it. A Flush() that returned ok is never lost, even to a power cut.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/result.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine::prefs {

enum class ValueType { Int, Float, String };

// "int", "float" or "string", as `drawfix prefs list` prints them.
std::string_view ToString(ValueType type);

// One stored value; the index of the alternative is its ValueType.
using PrefsValue = std::variant<std::int32_t, float, std::string>;

inline ValueType TypeOf(const PrefsValue& value) {
    return static_cast<ValueType>(value.index());
}

struct PrefsOpenOptions {
    // Time used to name a damaged store when it is moved aside; empty means the system clock.
    std::function<std::chrono::system_clock::time_point()> clock = nullptr;
    // How long a write waits for a lock held by a tool outside drawfix (a sqlite3 shell reading
    // the file) before it fails; bounded so that such a tool can never hang the game.
    int busyTimeoutMs = 2000;
};

class PrefsStore {
public:
    // The store file inside a data folder: DATA_DIR/prefs.sqlite.
    static std::filesystem::path FileIn(const std::filesystem::path& dataDir);

    // Opens the store at file, creating it (and its folder) when missing. A file that is not a
    // database or fails its integrity check is moved aside as FILE.broken-YYYYMMDD-HHMMSS (kept
    // for the player), logged as an error, and a fresh store takes its place. Fails, with a
    // message that says so, when another running instance holds the store, or when the folder
    // cannot be written.
    static Result<std::unique_ptr<PrefsStore>> Open(const std::filesystem::path& file,
                                                    PrefsOpenOptions options = {});
    // A store that lives only in memory (tests, tools): same behaviour, nothing on disk.
    static std::unique_ptr<PrefsStore> OpenInMemory();

    // Flushes what is dirty (errors are logged) and releases the store.
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // Reads, from memory. An absent key gives defaultValue; a key stored with another type gives
    // defaultValue and a warning naming the key.
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    bool HasKey(std::string_view key) const;
    // The stored value, or nullptr when absent; valid until the next write to the store.
    const PrefsValue* Find(std::string_view key) const;
    // Every key with its value, sorted by key (byte order of the UTF-8 text).
    std::vector<std::pair<std::string, PrefsValue>> Entries() const;

    // Writes, to memory at once and to disk on the next Flush(). A write replaces whatever
    // type the key held before.
    void SetInt(std::string_view key, std::int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // True when some write has not reached the disk yet.
    bool IsDirty() const { return _deleteAll || !_dirty.empty(); }
    // Writes every dirty key in one durable transaction; does nothing when nothing is dirty.
    // On failure the writes stay dirty (in memory and for the next Flush) and the error says why.
    Result<void> Flush();

    // True from a failed Flush() until one succeeds: the latest writes live only in memory.
    bool IsFlushFailing() const { return _flushFailing; }

    // The file behind the store, links resolved; empty for an in-memory store.
    const std::filesystem::path& File() const { return _file; }

private:
    PrefsStore() = default;
    Result<void> Prepare();
    Result<void> Load();
    void MarkDirty(std::string_view key, bool deleted);
    template <class T>
    T GetAs(std::string_view key, T defaultValue, std::string_view wanted) const;
    void Put(std::string_view key, PrefsValue value);

    std::filesystem::path _file;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _erase = nullptr;
    sqlite3_stmt* _eraseAll = nullptr;
    int _lockFd = -1;
    bool _syncFolder = false;    // the file is new: its folder entry must reach the disk too
    bool _flushFailing = false;  // a run of failed flushes is logged once, not every frame
    std::map<std::string, PrefsValue, std::less<>> _values;
    std::map<std::string, bool, std::less<>> _dirty;  // key -> true when it was deleted
    bool _deleteAll = false;
};

// The frame loop's end-of-frame step (also run on focus loss and at exit): flushes the installed
// store when it is dirty. Returns false when a flush failed (the error is logged, the writes stay
// dirty and the next call tries again); true when nothing was installed, nothing was dirty, or the
// flush succeeded.
bool FlushDirtyPrefs();

// The last flush of a command before it ends, with the reason when it failed, so that a command
// never reports success while the player's progress did not reach the disk.
Result<void> FlushInstalledPrefs();

}  // namespace engine::prefs
