// The player's values read their defaults on a fresh install and store booleans as 1 and 0.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/service.h"
#include "engine/prefs/prefs_store.h"
#include "game/values/player_values.h"

namespace game::values {
namespace {

using engine::prefs::PrefsStore;

// The values are read through static functions that take no store, so the store has to be
// registered as the service before any of them runs. GoogleTest builds a new fixture for each
// test, so no test sees another's entries.
struct PlayerValues : ::testing::Test {
    engine::ScopedService<PrefsStore> prefs{PrefsStore::OpenInMemory()};
};

TEST_F(PlayerValues, AFreshInstallReadsTheDefaults) {
    EXPECT_EQ(ClearedStageLevel::Value(), 0);
    EXPECT_EQ(TotalCoin::Value(), 0);
    EXPECT_EQ(RoomLevel::Value(), 0);
    EXPECT_EQ(InterstitialShowTimes::Value(), 0);
    EXPECT_EQ(RewardShowTimes::Value(), 0);
    EXPECT_EQ(CountFromNotification::Value(), 0);
    EXPECT_FALSE(InstagramFollowButtonTapped::Value());
    // Sound and vibration start switched on, unlike the other flag, so a missing key must not be
    // read as a stored 0.
    EXPECT_TRUE(SoundActive::Value());
    EXPECT_TRUE(VibrationActive::Value());
    EXPECT_TRUE(prefs->Entries().empty());  // reading writes nothing
}

TEST_F(PlayerValues, OnlyAStoredOneReadsAsTrue) {
    struct Case {
        std::int32_t stored;
        bool reads;
    };
    // 2 and -1 would be true under the usual nonzero rule; here they read as false.
    for (const Case c : {Case{1, true}, {0, false}, {2, false}, {-1, false}}) {
        prefs->SetInt(SoundActive::KEY, c.stored);
        EXPECT_EQ(SoundActive::Value(), c.reads) << "stored " << c.stored;
    }
}

TEST_F(PlayerValues, WritesGoToTheirKeysAndWaitForTheFrameLoopToFlush) {
    ClearedStageLevel::SetValue(12);
    TotalCoin::SetValue(340);
    VibrationActive::SetValue(false);
    InstagramFollowButtonTapped::SetValue(true);
    EXPECT_EQ(prefs->GetInt("ClearedLevel"), 12);
    EXPECT_EQ(prefs->GetInt("TotalCoin"), 340);
    // The fallback of -5 tells a stored 0 from a key that was never written.
    EXPECT_EQ(prefs->GetInt("VibrationActive", -5), 0);
    EXPECT_EQ(prefs->GetInt("InstagramFollowButtonTapped"), 1);
    EXPECT_EQ(ClearedStageLevel::Value(), 12);
    EXPECT_FALSE(VibrationActive::Value());
    EXPECT_TRUE(prefs->IsDirty());
}

TEST_F(PlayerValues, CountersOutsideTheirRangeAreSaturatedOnceWithAWarning) {
    struct Case {
        std::string_view key;
        std::int32_t stored;
        std::int32_t reads;
    };
    constexpr std::int32_t BIG = 2147483647;
    // Both ends are covered: a value near the int32 limit comes down to MAX, -5 comes up to 0, and
    // 41 passes through untouched.
    for (const Case c : {Case{ClearedStageLevel::KEY, BIG - 3, ClearedStageLevel::MAX},
                         {ClearedStageLevel::KEY, -5, 0},
                         {ClearedStageLevel::KEY, 41, 41},
                         {TotalCoin::KEY, BIG, TotalCoin::MAX},
                         {TotalCoin::KEY, -2147483647 - 1, 0},
                         {RoomLevel::KEY, BIG, RoomLevel::MAX}}) {
        prefs->SetInt(c.key, c.stored);
        // Opened after the raw write, so the log holds just what the read below reports.
        engine::LogCapture log;
        // Any key not named here falls through to ClearedStageLevel, so a row for another counter
        // needs its own branch.
        const std::int32_t first = c.key == TotalCoin::KEY    ? TotalCoin::Value()
                                   : c.key == RoomLevel::KEY ? RoomLevel::Value()
                                                             : ClearedStageLevel::Value();
        EXPECT_EQ(first, c.reads) << c.key << " stored " << c.stored;
        // The store itself now holds the corrected number, so a later read finds it in range.
        EXPECT_EQ(prefs->GetInt(c.key), c.reads) << "written back";
        EXPECT_EQ(log.Count("outside"), c.stored == c.reads ? 0u : 1u);
    }
    // What the game adds to them then stays in range: the reward on the largest balance.
    prefs->SetInt(TotalCoin::KEY, BIG);
    // The read gives MAX, and the sum briefly goes 10 above it. That is plain int32 arithmetic, so
    // MAX must stay at least 10 below the type's limit.
    TotalCoin::SetValue(TotalCoin::Value() + 10);
    EXPECT_EQ(TotalCoin::Value(), TotalCoin::MAX);
}

}  // namespace
}  // namespace game::values
