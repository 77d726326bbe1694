// Kills `drawfix prefs stress-writes` with SIGKILL in the middle of its loop of flushed writes and
// checks that the store still opens, passes SQLite's integrity check and holds every write that
// the process acknowledged (printed) before it died.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"

extern char** environ;

namespace fs = std::filesystem;
using engine::prefs::PrefsStore;

namespace {

std::string Binary() {
    // DRAWFIX_BINARY in the environment lets a build of the test use another build's binary.
    const char* env = std::getenv("DRAWFIX_BINARY");
    return env && *env ? env : DRAWFIX_BINARY;
}

// Starts stress-writes at first, reads its acknowledgements until it has at least killAfter of
// them, kills it, and returns every number it printed (those flushed before the kill included).
std::vector<int> WriteAndKill(const fs::path& dir, int first, int killAfter) {
    int out[2];
    EXPECT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string bin = Binary();
    std::vector<std::string> args = {
        bin, "prefs", "--data-dir", dir.string(), "stress-writes", "1000000", std::to_string(first)};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, bin.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    EXPECT_EQ(spawned, 0) << "cannot start " << bin;
    if (spawned != 0) {
        close(out[0]);
        return {};
    }

    std::vector<int> acked;
    std::string pending;
    bool killed = false;
    char buf[4096];
    for (;;) {
        const ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0) break;  // EOF once the process is gone
        pending.append(buf, static_cast<std::size_t>(n));
        for (std::size_t eol; (eol = pending.find('\n')) != std::string::npos; pending.erase(0, eol + 1))
            acked.push_back(std::stoi(pending.substr(0, eol)));
        if (!killed && static_cast<int>(acked.size()) >= killAfter) {
            kill(pid, SIGKILL);
            killed = true;
        }
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(killed) << "stress-writes ended before it was killed";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    return acked;
}

std::string IntegrityCheck(const fs::path& file) {
    sqlite3* db = nullptr;
    std::string verdict = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            verdict = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        else
            verdict = sqlite3_errmsg(db);
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return verdict;
}

// A data folder that is removed however the test ends.
struct TempDir {
    fs::path path;
    TempDir() {
        char pattern[] = "/tmp/drawfix-prefs-kill-XXXXXX";
        if (mkdtemp(pattern)) path = pattern;
    }
    ~TempDir() {
        if (!path.empty()) fs::remove_all(path);
    }
};

}  // namespace

TEST(PrefsKill, EveryAcknowledgedWriteSurvivesSigkill) {
    const TempDir temp;
    ASSERT_FALSE(temp.path.empty());
    const fs::path& dir = temp.path;
    const fs::path file = PrefsStore::FileIn(dir);

    int last = 0;  // the highest acknowledged write so far; all of 1..last must be in the store
    // Several kills on the same store: each later run starts on a store that a kill left behind.
    for (const int killAfter : {25, 60, 140}) {
        SCOPED_TRACE(killAfter);
        const std::vector<int> run = WriteAndKill(dir, last + 1, killAfter);
        ASSERT_GE(static_cast<int>(run.size()), killAfter);
        for (std::size_t k = 0; k < run.size(); ++k) ASSERT_EQ(run[k], last + 1 + static_cast<int>(k));
        last = run.back();

        EXPECT_EQ(IntegrityCheck(file), "ok");
        engine::LogCapture log;
        auto store = PrefsStore::Open(file);
        ASSERT_TRUE(store.ok()) << store.error();
        EXPECT_FALSE(log.Contains("damaged"));
        for (int i = 1; i <= last; ++i)
            ASSERT_EQ(store.value()->GetInt(engine::Format("stress_{}", i), -1), i) << "lost write " << i;
    }
}
