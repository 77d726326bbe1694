/*
 * Drives the analytics sink against real files in a temporary folder and reads the results back,
 * either as raw text or through the line parser and the event counter. A sink gets its path, a
 * service name and a clock function, so the tests can fix the time and compare whole lines. The
 * later tests stress what must survive between writers: appending after a restart, a writer killed
 * mid-run, and a size limit that moves a full file aside.
 */
#include "game/sdk/desktop/jsonl_analytics_sink.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

using namespace game::sdk::desktop;

namespace {

// Clears leftovers of an earlier run before creating the folder. Each test passes its own name, so
// they don't share files.
struct TempDir {
    std::filesystem::path path;
    explicit TempDir(const char* name) : path(std::filesystem::temp_directory_path() / name) {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
};

// A file that can't be opened gives an empty string.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(JsonlAnalyticsSink, WritesOneLinePerEventWithTimeServiceEventAndParamsInOrder) {
    TempDir dir("drawfix-jsonl-sink");
    const auto file = JsonlAnalyticsSink::FileIn(dir.path, "umeng");
    {
        JsonlAnalyticsSink sink(file, "umeng", [] { return std::string("2027-03-01T10:00:00"); });
        sink.Send("stage_time", {{"stage_level", "3"}, {"time_long", "13"}});
        sink.Send("ivrv_ad_show", {});
        sink.Send("click_tips", {{"stage_level", "关卡"}});
    }
    EXPECT_EQ(file, dir.path / "analytics" / "umeng.jsonl");
    EXPECT_EQ(
        ReadAll(file),
        "{\"time\":\"2027-03-01T10:00:00\",\"service\":\"umeng\",\"event\":\"stage_time\","
        "\"params\":{\"stage_level\":\"3\",\"time_long\":\"13\"}}\n"
        "{\"time\":\"2027-03-01T10:00:00\",\"service\":\"umeng\",\"event\":\"ivrv_ad_show\",\"params\":{}}\n"
        "{\"time\":\"2027-03-01T10:00:00\",\"service\":\"umeng\",\"event\":\"click_tips\","
        "\"params\":{\"stage_level\":\"关卡\"}}\n");
    const AnalyticsLine back = ParseAnalyticsLine(ReadAll(file).substr(0, ReadAll(file).find('\n'))).value();
    EXPECT_EQ(back.event, "stage_time");
    EXPECT_EQ(back.params, (game::sdk::EventParams{{"stage_level", "3"}, {"time_long", "13"}}));
}

TEST(JsonlAnalyticsSink, ALaterSinkAppendsAndCountsSkipBadAndUnfinishedLines) {
    TempDir dir("drawfix-jsonl-count");
    const auto file = JsonlAnalyticsSink::FileIn(dir.path, "tenjin");
    for (int run = 0; run < 2; ++run) {
        JsonlAnalyticsSink sink(file, "tenjin", [] { return std::string("t"); });
        sink.Send("next_day_login", {});
    }
    std::ofstream(file, std::ios::app) << "not json\n{\"time\":\"t\",\"service\":\"tenjin\",\"event\":\"cut";
    const EventCounts counts = CountEvents(file).value();
    EXPECT_EQ(counts.counts, (std::map<std::string, int>{{"next_day_login", 2}}));
    ASSERT_EQ(counts.badLines.size(), 2u);
    EXPECT_NE(counts.badLines[0].find(":3: not a JSON object"), std::string::npos) << counts.badLines[0];
    EXPECT_NE(counts.badLines[1].find(":4: unfinished last line"), std::string::npos) << counts.badLines[1];
    EXPECT_FALSE(CountEvents(dir.path / "absent.jsonl").ok());
}

TEST(JsonlAnalyticsSink, AProcessKilledWhileWritingLeavesOnlyWholeLines) {
    TempDir dir("drawfix-jsonl-kill");
    const auto file = JsonlAnalyticsSink::FileIn(dir.path, "umeng");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child must not leave this block: returning would run its copy of the TempDir destructor
    // and delete the folder the parent is reading.
    if (child == 0) {
        JsonlAnalyticsSink sink(file, "umeng", [] { return std::string("2027-03-01T10:00:00"); });
        const game::sdk::EventParams params{{"stage_level", std::string(300, 'x')}};
        for (;;) sink.Send("stage_start", params);
    }
    for (int waited = 0; waited < 10000; ++waited) {  // up to 10 s for the child to write 200 kB
        std::error_code ec;
        // On failure file_size returns the largest value, which passes the size test, so ec has to
        // be checked too.
        if (std::filesystem::file_size(file, ec) >= 200000 && !ec) break;
        usleep(1000);
    }
    kill(child, SIGKILL);
    // Waiting for the child's end ensures nothing is still writing when the file is counted.
    waitpid(child, nullptr, 0);
    const EventCounts counts = CountEvents(file).value();
    EXPECT_TRUE(counts.badLines.empty()) << counts.badLines.front();
    // Each line is 399 bytes, so 200000 bytes hold about 501 events, well above this bound.
    EXPECT_GT(counts.counts.at("stage_start"), 100);
}

TEST(JsonlAnalyticsSink, AFullFileMovesAsideSoTheFolderStaysBounded) {
    TempDir dir("drawfix-jsonl-rotate");
    const auto file = JsonlAnalyticsSink::FileIn(dir.path, "umeng");
    const auto previous = std::filesystem::path(file.string() + ".1");
    constexpr std::size_t LIMIT = 1000;
    for (int run = 0; run < 2; ++run) {  // a later run carries on from the size it finds
        // A line takes 82 or 83 bytes, so one run writes 2480 bytes and both write 4960. The limit
        // is therefore passed several times, and older events must be dropped for two files of at
        // most 1000 bytes to remain.
        JsonlAnalyticsSink sink(file, "umeng", [] { return std::string("t"); }, LIMIT);
        for (int i = 0; i < 30; ++i) sink.Send("stage_start", {{"stage_level", std::to_string(i)}});
    }
    ASSERT_TRUE(std::filesystem::exists(previous));
    EXPECT_LE(std::filesystem::file_size(file), LIMIT);
    EXPECT_LE(std::filesystem::file_size(previous), LIMIT);
    // Whole lines on both sides of the move.
    EXPECT_TRUE(CountEvents(file)->badLines.empty());
    EXPECT_TRUE(CountEvents(previous)->badLines.empty());
    EXPECT_EQ(ReadAll(file).back(), '\n');
}
