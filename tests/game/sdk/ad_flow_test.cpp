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
        bool withheld;          // the ad ends but its close never comes: the watchdog frees the game
        bool reloaded;          // a new interstitial is ready afterwards
    };
    const Case cases[] = {
        {"loaded and closed", Ads(1, 0, 0, false), true, nullptr, false, true},
        {"not loaded", Ads(0, 0, 0, false), false, "isready_iv_failure", false, false},
        {"show failure", Ads(1, 1, 0, false), true, "iv_ad_show_failed", false, true},
        {"close withheld", Ads(1, 0, 0, true), true, "iv_ad_show_failed", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world(c.def);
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
        // Every outcome starts a new load.
        EXPECT_EQ(game::sdk::KorvoSDKAdapter::Instance()->IsReadyIntersitial(), c.reloaded);
        EXPECT_EQ(log.Count("reporting it as failed"), c.withheld ? 1u : 0u);
        EXPECT_TRUE(world.Engine().HasFocus()) << "the ad's screen gave the focus back";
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
        {"close withheld", Ads(1, 0, 0, true), 0, 1, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world(c.def);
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

// An ad takes as long as it takes, and the player may leave the game during it: while the ad's
// screen or anything else holds the focus, no time counts against the show.
TEST(AdFlow, AShowThatEndsWithItsCloseIsNeverFailedHoweverLongItTook) {
    struct Case {
        const char* name;
        double adSeconds;
        double awaySeconds;  // the window loses the focus a second into the ad, for this long, no frames
        bool video;
    };
    const Case cases[] = {
        {"a 125 s interstitial", 125, 0, false},
        {"a 125 s rewarded video", 125, 0, true},
        {"a 3 s interstitial and 200 s in another app", 3, 200, false},
        {"a 3 s rewarded video and 200 s in another app", 3, 200, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorldDef def;
        def.ads.adDurationSeconds = c.adSeconds;
        World world(def);
        BootAndWait(world);
        engine::LogCapture log;
        int callbacks = 0, rewards = 0, refusals = 0;
        if (c.video) {
            KorvoSDKManager::Instance()->PlayRewardAd(
                "new_pen_reward", [&] { ++rewards, ++callbacks; }, [&] { ++refusals, ++callbacks; });
        } else {
            KorvoSDKManager::Instance()->PlayInterstitialAd("stage_over", [&] { ++callbacks; });
        }
        world.Seconds(1);
        EXPECT_FALSE(world.Engine().HasFocus()) << "the ad's screen holds the focus";
        if (c.awaySeconds > 0) {
            world.Engine().SetApplicationFocus(false);
            static_cast<engine::FixedStepDriver&>(world.Engine().Driver()).AdvanceRealtime(c.awaySeconds);
            world.Engine().SetApplicationFocus(true);
        }
        world.Seconds(c.adSeconds + 8);
        EXPECT_EQ(callbacks, 1);
        EXPECT_EQ(rewards, c.video ? 1 : 0);
        EXPECT_EQ(log.Count("reporting it as failed"), 0u);
        EXPECT_EQ(world.Count("umeng", c.video ? "rv_ad_show_fail" : "iv_ad_show_failed"), 0);
        EXPECT_EQ(world.Count("umeng", c.video ? "rv_ad_show" : "iv_ad_show"), 1);
        EXPECT_GT(game::sdk::KorvoInterstitialTimer::Instance()->startedTime, 0)
            << "the close restarts pacing";
        EXPECT_TRUE(world.Engine().HasFocus());
    }
}

// The ad's screen went and the game has the focus back, but the close never comes: a few seconds
// later the game is freed with one failure, and a close that turns up after that changes nothing.
TEST(AdFlow, AWithheldCloseFreesTheGameShortlyAfterItHasTheFocusBack) {
    World world(Ads(1, 0, 0, true));
    engine::Service<game::sdk::SdkSettings>::Get().showCloseGraceSeconds = 2;
    BootAndWait(world);
    engine::LogCapture log;
    int callbacks = 0;
    KorvoSDKManager::Instance()->PlayInterstitialAd("stage_over", [&] { ++callbacks; });
    world.Seconds(3.1);  // the 3 s ad ends; its screen goes
    ASSERT_TRUE(world.Engine().HasFocus());
    world.Seconds(1.8);
    EXPECT_EQ(callbacks, 0) << "a close may still be on its way";
    world.Seconds(0.4);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(log.Count("within 2 s of the game having the focus back; reporting it as failed"), 1u);
    EXPECT_EQ(world.Count("umeng", "iv_ad_show_failed"), 1);
    world.Engine().Messages().Post("AdObject", "KVInterstitialAdClose", "");
    world.Seconds(1);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(log.Count("KVInterstitialAdClose arrived after the interstitial show was given up; ignored"),
              1u);
    EXPECT_FALSE(world.Audio().IsPaused());
}

// A show whose ad never comes up, with the game in focus all along, is given up after the long bound.
TEST(AdFlow, AShowThatNeverTakesTheFocusIsGivenUpAfterTheWatchdogTime) {
    World world;
    BootAndWait(world);
    // Nothing answers the show: the native class is gone.
    engine::Service<engine::platform::AndroidBridge>::Get().UnregisterClass("com.korvo.nimbus.NBSDKManager");
    engine::LogCapture log;
    std::vector<game::sdk::KorvoIntersitialStatus> got;
    game::sdk::KorvoSDKAdapter::Instance()->ShowIntersitial(
        [&](game::sdk::KorvoIntersitialStatus s) { got.push_back(s); });
    world.Seconds(119);
    EXPECT_TRUE(got.empty());
    world.Seconds(2);
    EXPECT_EQ(got, std::vector<game::sdk::KorvoIntersitialStatus>{game::sdk::KorvoIntersitialStatus::FAIL});
    EXPECT_EQ(log.Count("neither took the focus nor sent a close or a failure within 120 s"), 1u);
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
