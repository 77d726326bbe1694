/*
 * Checks the process-wide Log through its two outlets: a LogCapture that collects lines in memory,
 * and a file that is rotated at a size limit. The file tests write to a temp folder of their own,
 * close the log and then read the files back. They turn stderr output off for the bulk writing and
 * must turn it on again, since that setting is shared by the whole process.
 */
#include "engine/core/log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

using engine::Log;
using engine::LogCapture;

TEST(Log, CaptureSeesEveryLineWrittenWhileItLives) {
    LogCapture capture;
    Log::Info(engine::Format("idList: {}", 197));
    Log::Warn("SoundActive is nothing");
    EXPECT_TRUE(capture.Contains("idList: 197"));
    EXPECT_EQ(capture.Count("is nothing"), 1u);
    // Lines are kept in the order written, so index 1 is the warning.
    EXPECT_EQ(capture.Lines().at(1).level, engine::LogLevel::Warning);
}

TEST(Log, FileIsRotatedOnceItPassesItsLimit) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("drawfix-log-test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    Log::SetStderr(false);
    Log::OpenFile(dir, 1000);
    // The 100 lines come to about 3,100 bytes with their level letter and newline, so a limit of
    // 1000 is passed more than once.
    for (int i = 0; i < 100; ++i) Log::Info(engine::Format("line {} of the rotation test", i));
    Log::CloseFile();
    Log::SetStderr(true);

    const auto current = dir / "drawfix.log";
    const auto older = dir / "drawfix.log.1";
    ASSERT_TRUE(std::filesystem::exists(current));
    ASSERT_TRUE(std::filesystem::exists(older));
    EXPECT_LE(std::filesystem::file_size(current), 1000u);
    EXPECT_LE(std::filesystem::file_size(older), 1000u);
    // The newest line is in the current file, whole.
    std::ifstream in(current);
    std::string line, last;
    while (std::getline(in, line)) last = line;
    // "I " is the level mark put before an Info message.
    EXPECT_EQ(last, "I line 99 of the rotation test");
    std::filesystem::remove_all(dir);
}

TEST(Log, AHugeLineIsCutSoTheLogStaysTheSizeItIsAllowed) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("drawfix-log-cut-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    Log::SetStderr(false);
    Log::OpenFile(dir, 1 << 20);
    Log::Info("before");
    // Ten times the file's limit of 1 MiB in one line, so rotation alone could not keep the log
    // small.
    Log::Info(std::string(10 * 1024 * 1024, 'x'));
    Log::Info("after");
    Log::CloseFile();
    Log::SetStderr(true);

    std::uintmax_t total = 0;
    // Adds up every file in the folder, so a huge line moved into a rotated file would be noticed
    // too.
    for (const auto& entry : std::filesystem::directory_iterator(dir)) total += entry.file_size();
    EXPECT_LT(total, 64u * 1024u);
    std::ifstream in(dir / "drawfix.log");
    std::string line, all;
    while (std::getline(in, line)) all += line.substr(0, 2) + (line.size() > 100 ? line.substr(line.size() - 40) : line) + "|";
    // The cut line ends by telling how many bytes were dropped: the 10,485,760 written minus
    // MAX_LINE_BYTES.
    EXPECT_NE(all.find(std::to_string(10 * 1024 * 1024 - Log::MAX_LINE_BYTES) + " bytes more left out)"),
              std::string::npos)
        << all;
    // A later line still arrives whole, so cutting one does not disturb those after it.
    EXPECT_NE(all.find("I after"), std::string::npos);
    std::filesystem::remove_all(dir);
}
