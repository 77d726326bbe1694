// The ad flow end to end through the facade, the adapter and the desktop test-ad network.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/sdk/korvo_ad_manager.h"
#include "game/sdk/korvo_interstitial_timer.h"
#include "game/sdk/korvo_sdk_manager.h"
#include "game/sdk/sdk_settings.h"
#include "tests/game/sdk/sdk_test_world.h"

using game::sdk::KorvoAdManager;
using game::sdk::KorvoSDKManager;
using sdk_test::World;
using sdk_test::WorldDef;

namespace {

// How the network behaves in one case, and what the game must hear.
struct Outcome {
    int callbacks = 0;  // interstitial: the one callback; rewarded: success + failure
    int successes = 0;
    int failures = 0;
    bool pausedDuringShow = false;
};

WorldDef Ads(double fill, double showFailure, double earlyClose, bool neverClose) {
    WorldDef def;
    def.ads.fillRate = fill;
    def.ads.showFailureRate = showFailure;
    def.ads.earlyCloseRate = earlyClose;
    def.ads.neverClose = neverClose;
    return def;
}

// Boots, lets the preloads finish and passes the 15 s pacing interval of the app's start.
void BootAndWait(World& world) {
    world.Boot();
    world.Seconds(16);
}

// Steps until the callback ran (or a bound), noting whether audio was paused on the way.
void RunUntilSettled(World& world, const Outcome& o, Outcome& seen, double limitSeconds) {
    for (double t = 0; t < limitSeconds && o.callbacks == 0; t += 1.0 / 60) {
        world.Frames(1);
        seen.pausedDuringShow = seen.pausedDuringShow || world.Audio().IsPaused();
    }
}

}  // namespace

TEST(AdFlow, InterstitialCallbackRunsExactlyOnceInEveryOutcome) {
    struct Case {
        const char* name;
        WorldDef def;
        bool shown;             // "iv_ad_show" written, audio paused on the way
        const char* failEvent;  // the failure event written, or nullptr
        double watchdog;        // seconds of the watchdog setting (0: default)
        bool reloaded;          // a new interstitial is ready afterwards
    };
    const Case cases[] = {
        {"loaded and closed", Ads(1, 0, 0, false), true, nullptr, 0, true},
        {"not loaded", Ads(0, 0, 0, false), false, "isready_iv_failure", 0, false},
        {"show failure", Ads(1, 1, 0, false), true, "iv_ad_show_failed", 0, true},
        {"never closes", Ads(1, 0, 0, true), true, "iv_ad_show_failed", 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world(c.def);
        if (c.watchdog > 0) engine::Service<game::sdk::SdkSettings>::Get().showWatchdogSeconds = c.watchdog;
        BootAndWait(world);
        engine::LogCapture log;
        Outcome o, seen;
        KorvoSDKManager::Instance()->PlayInterstitialAd("stage_over", [&] { ++o.callbacks; });
        RunUntilSettled(world, o, seen, 30);
        world.Seconds(2);  // late messages, reloads
        EXPECT_EQ(o.callbacks, 1);
        EXPECT_EQ(seen.pausedDuringShow, c.shown);
        EXPECT_FALSE(world.Audio().IsPaused());
        EXPECT_EQ(world.Count("umeng", "iv_ad_show"), c.shown ? 1 : 0);
        if (c.failEvent) {
            EXPECT_EQ(world.Count("umeng", c.failEvent), 1);
        }
        // The pacing clock restarts only on a close.
        const bool closed = c.shown && !c.failEvent;
        EXPECT_EQ(game::sdk::KorvoInterstitialTimer::Instance()->startedTime > 0, closed);
        // Every outcome starts a new load; the stuck show keeps the network from filling it.
        EXPECT_EQ(game::sdk::KorvoSDKAdapter::Instance()->IsReadyIntersitial(), c.reloaded);
        if (c.watchdog > 0) {
            EXPECT_EQ(log.Count("reporting it as failed"), 1u);
            EXPECT_EQ(world.Network().OnScreen(), game::sdk::desktop::TestAdNetwork::Showing::Interstitial);
        }
    }
}

TEST(AdFlow, RewardedVideoReportsSuccessOnlyWhenTheRewardWasEarned) {
    struct Case {
        const char* name;
        WorldDef def;
        int successes, failures;
        bool shown;
        bool timerRestarted;  // a close restarts the pacing clock
        bool reloaded;        // a close loads the next video
    };
    const Case cases[] = {
        {"reward earned", Ads(1, 0, 0, false), 1, 0, true, true, true},
        {"closed early", Ads(1, 0, 1, false), 0, 1, true, true, true},
        {"not loaded", Ads(0, 0, 0, false), 0, 1, false, false, false},
        {"show failure", Ads(1, 1, 0, false), 0, 1, true, false, false},
        {"never closes", Ads(1, 0, 0, true), 0, 1, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world(c.def);
        engine::Service<game::sdk::SdkSettings>::Get().showWatchdogSeconds = 5;
        BootAndWait(world);
        Outcome o, seen;
        KorvoSDKManager::Instance()->PlayRewardAd(
            "get_tips", [&] { ++o.successes, ++o.callbacks; }, [&] { ++o.failures, ++o.callbacks; });
        RunUntilSettled(world, o, seen, 30);
        world.Seconds(8);  // anything late would show here
        EXPECT_EQ(o.successes, c.successes);
        EXPECT_EQ(o.failures, c.failures);
        EXPECT_EQ(seen.pausedDuringShow, c.shown);
        EXPECT_FALSE(world.Audio().IsPaused());
        EXPECT_EQ(world.Count("umeng", "ad_button_click"), 1);
        EXPECT_EQ(world.Count("umeng", "rv_ad_show"), c.shown ? 1 : 0);
        EXPECT_EQ(game::sdk::KorvoInterstitialTimer::Instance()->startedTime > 0, c.timerRestarted);
        EXPECT_EQ(game::sdk::KorvoSDKAdapter::Instance()->IsReadyVideo(), c.reloaded);
    }
}

TEST(AdFlow, ARewardedVideoReloadsOnCloseBeforeTheGameHearsOfTheReward) {
    World world(Ads(1, 0, 0, false));
    BootAndWait(world);
    engine::LogCapture log;
    bool rewarded = false;
    KorvoSDKManager::Instance()->PlayRewardAd("new_pen_reward", [&] {
        rewarded = true;
        // By now the close has restarted the pacing clock and asked for the next video.
        EXPECT_GT(game::sdk::KorvoInterstitialTimer::Instance()->startedTime, 0);
        EXPECT_TRUE(log.Contains("_status : CLOSE"));
    });
    world.Seconds(5);
    EXPECT_TRUE(rewarded);
    world.Seconds(1);
    EXPECT_TRUE(game::sdk::KorvoAdManager::Instance()->IsReadyVideo());  // reloaded
}

TEST(AdFlow, FourInterstitialLoadFailuresRetryThreeTimesThenWaitForTheNextRequest) {
    World world(Ads(0, 0, 0, false));
    engine::LogCapture log;
    world.Boot();
    world.Seconds(16);
    EXPECT_EQ(log.Count("加载插屏广告失败"), 4u);  // the first attempt and three retries
    EXPECT_EQ(log.Count("Korvo: ReLoadInterstitial, times:0"), 1u);
    EXPECT_EQ(KorvoAdManager::Instance()->IntersRetryTimes(), 3);
    log.Clear();
    int callbacks = 0;
    KorvoSDKManager::Instance()->PlayInterstitialAd("stage_over", [&] { ++callbacks; });
    EXPECT_EQ(callbacks, 1);  // not ready: at once
    world.Seconds(5);
    EXPECT_EQ(log.Count("加载插屏广告失败"), 4u);  // the request started a new chain
}

TEST(AdFlow, PacingRefusalRunsTheCallbackWithoutTouchingTheBackEnd) {
    World world;
    BootAndWait(world);
    world.Seconds(1);
    int callbacks = 0;
    KorvoSDKManager::Instance()->PlayInterstitialAd("stage_over", [&] { ++callbacks; });
    world.Seconds(5);  // the ad closes; the clock restarts
    ASSERT_EQ(callbacks, 1);
    const double started = game::sdk::KorvoInterstitialTimer::Instance()->startedTime;
    engine::LogCapture log;
    KorvoSDKManager::Instance()->PlayInterstitialAd("stage_over", [&] { ++callbacks; });
    EXPECT_EQ(callbacks, 2);
    EXPECT_TRUE(log.Contains("time too short, can't show iv"));
    EXPECT_FALSE(log.Contains("isReadyInter"));
    EXPECT_FALSE(log.Contains("[KorvoAdManager] Show Interstitial"));
    EXPECT_EQ(game::sdk::KorvoInterstitialTimer::Instance()->startedTime, started);
}

TEST(AdFlow, ALateCloseAfterTheWatchdogIsLoggedAndIgnored) {
    World world;
    engine::Service<game::sdk::SdkSettings>::Get().showWatchdogSeconds = 1;  // shorter than the ad
    BootAndWait(world);
    engine::LogCapture log;
    int callbacks = 0;
    KorvoSDKManager::Instance()->PlayInterstitialAd("stage_over", [&] { ++callbacks; });
    world.Seconds(5);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(log.Count("reporting it as failed"), 1u);
    EXPECT_EQ(log.Count("KVInterstitialAdClose arrived after the interstitial show was given up; ignored"),
              1u);
    EXPECT_FALSE(world.Audio().IsPaused());
}

TEST(AdFlow, TheWatchdogCountsTimeAwayAndFiresWhenTheAppRegainsFocus) {
    World world(Ads(1, 0, 0, true));
    BootAndWait(world);
    int callbacks = 0;
    KorvoSDKManager::Instance()->PlayInterstitialAd("stage_over", [&] { ++callbacks; });
    world.Frames(2);
    world.Engine().SetApplicationFocus(false);
    static_cast<engine::FixedStepDriver&>(world.Engine().Driver()).AdvanceRealtime(130);  // away, no frames
    EXPECT_EQ(callbacks, 0);
    world.Engine().SetApplicationFocus(true);
    EXPECT_EQ(callbacks, 1);
    world.Seconds(1);
    EXPECT_EQ(callbacks, 1);
}

TEST(AdFlow, AnAdRequestBeforeTheSdkStartedIsAnsweredAsNotReady) {
    World world;
    world.Seconds(16);  // no boot: enterGame never ran
    int failures = 0, callbacks = 0;
    KorvoSDKManager::Instance()->PlayInterstitialAd("stage_over", [&] { ++callbacks; });
    KorvoSDKManager::Instance()->PlayRewardAd(
        "get_tips", [] {}, [&] { ++failures; });
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(failures, 1);
}

TEST(AdFlow, NoNetworkSkipsEveryLoad) {
    WorldDef def;
    def.reachable = false;
    World world(def);
    engine::LogCapture log;
    BootAndWait(world);
    EXPECT_EQ(log.Count("Korvo: Don't load video for NetworkReachability.NotReachable"), 1u);
    EXPECT_EQ(log.Count("Korvo: Don't load interstitial for NetworkReachability.NotReachable"), 1u);
    int failures = 0;
    KorvoSDKManager::Instance()->PlayRewardAd(
        "get_tips", [] {}, [&] { ++failures; });
    EXPECT_EQ(failures, 1);
}

TEST(AdFlow, TheFifteenthAdOfTheFirstDaySendsTheAttributionEventOnce) {
    World world;
    BootAndWait(world);
    KorvoAdManager* ads = KorvoAdManager::Instance();
    for (int i = 1; i <= 14; ++i) EXPECT_FALSE(ads->IncreateVideoAndIntersitialShowCount(i % 2 == 0));
    EXPECT_TRUE(ads->IncreateVideoAndIntersitialShowCount(false));
    EXPECT_TRUE(ads->IncreateVideoAndIntersitialShowCount(true));
    EXPECT_EQ(world.Count("tenjin", "new_user_ads_count"), 1);
    EXPECT_EQ(world.Prefs().GetInt("Korvo_VideoShowCount"), 8);
    EXPECT_EQ(world.Prefs().GetInt("Korvo_IntersitialShowCount"), 8);
}

TEST(AdFlow, NativeBoundsAreKeptTheFirstTimeOnly) {
    World world;
    world.Boot();
    KorvoAdManager::Instance()->SetNativeBoundsFist(300, 200);
    KorvoAdManager::Instance()->SetNativeBoundsFist(500, 400);
    EXPECT_EQ(world.Prefs().GetString("Korvo_NativeWidthSaved"), "300");
    EXPECT_EQ(world.Prefs().GetString("Korvo_NativeHeightSaved"), "200");
    world.Restart();
    world.Boot();
    EXPECT_EQ(KorvoAdManager::Instance()->NativeWidth, 300);
}
