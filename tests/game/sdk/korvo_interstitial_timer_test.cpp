/*
 * Drives the interstitial timer through timed requests and ad closings in a simulated run and
 * compares its answers with an expected pattern. The table test fills the online parameters before
 * the first request, then steps game time to each request in turn. The other two tests read the
 * preferences store and the log to tell what survives a restart and which rule refused.
 */
#include "game/sdk/korvo_interstitial_timer.h"

#include <gtest/gtest.h>

#include "game/sdk/static_online_params.h"
#include "tests/game/sdk/sdk_test_world.h"

using game::sdk::KorvoInterstitialTimer;
using game::sdk::StaticOnlineParams;
using IVType = game::sdk::KorvoSDKManager::IVType;

namespace {

// One step of a sequence: at a game time, a request of a type (or an ad closing).
struct Step {
    double at;
    IVType type;
    bool close = false;  // an ad closes at this time instead of a request
};

}  // namespace

TEST(KorvoInterstitialTimer, AppliesFirstNEveryMAndTheMinimumIntervalInOrder) {
    struct Case {
        const char* name;
        const char* preTimesN;
        const char* perM;
        const char* minTimeL;
        std::vector<Step> steps;
        // A close adds no letter, so five steps with one close give four letters.
        std::string shows;  // one letter per request: Y shown, n refused
    };
    const IVType I1 = IVType::IV1, I2 = IVType::IV2;
    // In the row with M = 3, the request at 20 falls to first-N and 21 is the first show. After
    // the close at 21, the requests at 22, 23 and 24 count 1, 2, 3; the third meets every-M but
    // comes 3 s after the close, so it is refused and the count starts over. 25 and 26 count 1 and
    // 2, and 40 is a third again, now 19 s after the close, so it shows.
    const Case cases[] = {
        {"IV1 defaults: only the interval counts, strictly more than 15 s",
         "0",
         "0",
         "15",
         {{10, I1}, {15, I1}, {15.5, I1}, {16, I1}},
         "nnYY"},
        {"IV1 defaults after a close",
         "0",
         "0",
         "15",
         {{20, I1}, {20, I1, true}, {30, I1}, {35, I1}, {35.5, I1}},
         "YnnY"},
        {"IV1 first two never show", "2", "0", "15", {{20, I1}, {21, I1}, {22, I1}}, "nnY"},
        {"IV2 defaults alternate after the first show",
         "1",
         "2",
         "15",
         {{20, I2}, {21, I2}, {22, I2}, {23, I2}, {24, I2}, {25, I2}},
         "nYnYnY"},
        {"IV2 every third; a refusal by the interval spends the count",
         "1",
         "3",
         "15",
         {{20, I2}, {21, I2}, {21, I2, true}, {22, I2}, {23, I2}, {24, I2}, {25, I2}, {26, I2}, {40, I2}},
         "nYnnnnnY"},
        {"PerM 1 always passes the every-M rule", "0", "1", "0", {{1, I1}, {2, I1}, {3, I1}}, "YYY"},
        {"MAX is refused by the first rule", "0", "0", "0", {{20, IVType::MAX}, {21, IVType::MAX}}, "nn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sdk_test::World world({.step = 0.5});
        // The first step's type picks the one parameter set that is filled, so the requests of a
        // case must share a type. The MAX row fills the IV1 set.
        const bool iv2 = !c.steps.empty() && c.steps.front().type == I2;
        (iv2 ? StaticOnlineParams::IV2_PreTimesN_OnlineParam()
             : StaticOnlineParams::IV1_PreTimesN_OnlineParam())
            .InitValue(c.preTimesN);
        (iv2 ? StaticOnlineParams::IV2_PerM_OnlineParam() : StaticOnlineParams::IV1_PerM_OnlineParam())
            .InitValue(c.perM);
        (iv2 ? StaticOnlineParams::IV2_MinTimeL_OnlineParam()
             : StaticOnlineParams::IV1_MinTimeL_OnlineParam())
            .InitValue(c.minTimeL);
        std::string shows;
        for (const Step& s : c.steps) {
            while (world.GameTime() < s.at) world.Frames(1);
            // Steps of 0.5 s add up exactly, so each time must be a multiple of 0.5 and not
            // earlier than the one before it. Equal times run in the same frame.
            ASSERT_DOUBLE_EQ(world.GameTime(), s.at);
            if (s.close)
                KorvoInterstitialTimer::Instance()->StartTimer();
            else
                shows += KorvoInterstitialTimer::Instance()->CanShow(s.type) ? 'Y' : 'n';
        }
        EXPECT_EQ(shows, c.shows);
    }
}

TEST(KorvoInterstitialTimer, ReachCountsAndFirstShowPersistWhileTheEveryMCountStartsOverAfterARestart) {
    sdk_test::World world({.step = 0.5});
    world.Seconds(20);
    KorvoInterstitialTimer* timer = KorvoInterstitialTimer::Instance();
    EXPECT_FALSE(timer->CanShow(IVType::IV2));  // request 1: first-N
    EXPECT_TRUE(timer->CanShow(IVType::IV2));   // first show
    EXPECT_FALSE(timer->CanShow(IVType::IV2));  // counter 1 of 2
    EXPECT_EQ(world.Prefs().GetInt("Korvo_IV2ReachTimes"), 3);
    EXPECT_EQ(world.Prefs().GetInt("Korvo_HasFirstShowIV2"), 1);
    EXPECT_FALSE(world.Prefs().HasKey("Korvo_IV1ReachTimes"));

    // The singletons end with the old engine, so the timer pointer is dead from here and
    // Instance() is called again.
    world.Restart();
    world.Seconds(20);
    // Had the count of 1 been stored, this request would be the second of 2 and would show.
    EXPECT_FALSE(KorvoInterstitialTimer::Instance()->CanShow(IVType::IV2));  // counter starts at 1 again
    EXPECT_TRUE(KorvoInterstitialTimer::Instance()->CanShow(IVType::IV2));
    EXPECT_EQ(world.Prefs().GetInt("Korvo_IV2ReachTimes"), 5);
}

TEST(KorvoInterstitialTimer, AFreshInstallsFirstRequestTenSecondsInIsRefusedByTheInterval) {
    sdk_test::World world({.step = 0.5});
    world.Seconds(10);
    engine::LogCapture log;
    EXPECT_FALSE(KorvoInterstitialTimer::Instance()->CanShow(IVType::IV1));
    EXPECT_EQ(world.Prefs().GetInt("Korvo_IV1ReachTimes"), 1);
    // Set although the request was refused: the flag is written before the interval has its say.
    EXPECT_EQ(world.Prefs().GetInt("Korvo_HasFirstShowIV1"), 1);
    EXPECT_TRUE(log.Contains("[KorvoInterstitialTimer] Check 「2次插屏最小间隔时间」 条件是否满足：False"));
}
