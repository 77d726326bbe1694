#include "engine/core/log.h"

#include <gtest/gtest.h>

using engine::Log;
using engine::LogCapture;

TEST(Log, CaptureSeesEveryLineWrittenWhileItLives) {
    LogCapture capture;
    Log::Info(engine::Format("idList: {}", 197));
    Log::Warn("SoundActive is nothing");
    EXPECT_TRUE(capture.Contains("idList: 197"));
    EXPECT_EQ(capture.Count("is nothing"), 1u);
    EXPECT_EQ(capture.Lines().at(1).level, engine::LogLevel::Warning);
}
