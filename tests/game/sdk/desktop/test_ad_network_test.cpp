/*
 * Runs the test ad network on a hand-moved clock and compares the timed messages it posts with the
 * expected sequences. Calls go in by method name, as they would to the Java side, and the answers
 * come out later through the post callback while the network is pumped. The outcome of a load or
 * show follows from the configured rates, so rates of 0 and 1 make a case exact, and a seed makes
 * mixed rates repeatable.
 */
#include "game/sdk/desktop/test_ad_network.h"

#include <gtest/gtest.h>

#include "engine/core/format.h"

using engine::platform::JavaValue;
using game::sdk::desktop::TestAdNetwork;
using game::sdk::desktop::TestAdsConfig;

namespace {

// The network on a clock the test moves, with every posted message noted as "t=SECONDS METHOD(TEXT)".
struct Harness {
    double now = 0;
    std::vector<std::string> posted;
    TestAdNetwork network;
    // The callbacks capture this, so a Harness has to stay where it was built; copying or moving
    // it would leave them pointing at the old object.
    explicit Harness(TestAdsConfig config)
        : network(config, {.realSeconds = [this] { return now; },
                           .post =
                               [this](const std::string& m, const std::string& t) {
                                   posted.push_back(engine::Format("t={} {}({})", now, m, t));
                               },
                           .cover = nullptr}) {}
    // A failed ASSERT returns from this helper only; the calling test carries on.
    void Call(const char* method) { ASSERT_TRUE(network.CallStatic(method, {}).ok()) << method; }
    bool Ask(const char* method) { return std::get<bool>(*network.CallStatic(method, {})); }
    // Pumps at the current time and then every half second up to and including until. The loop
    // overshoots by one step, which the last line takes back: from 0, Run(2) pumps at 0, 0.5, 1,
    // 1.5 and 2 and leaves now at 2. Half seconds are exact in a double, so the times don't drift.
    void Run(double until) {
        for (; now <= until; now += 0.5) network.Pump();
        now -= 0.5;
    }
};

TestAdsConfig Config(double fill, double showFailure, double earlyClose, bool neverClose) {
    TestAdsConfig c;
    c.fillRate = fill;
    c.loadLatencySeconds = 1;
    c.showFailureRate = showFailure;
    c.earlyCloseRate = earlyClose;
    c.adDurationSeconds = 4;
    c.neverClose = neverClose;
    return c;
}

}  // namespace

TEST(TestAdNetwork, AnswersLoadsAndShowsWithThePhoneSdksMessagesInOrder) {
    struct Case {
        const char* name;
        TestAdsConfig config;
        bool video;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"interstitial shown and closed",
         Config(1, 0, 0, false),
         false,
         {"t=1 KVInterstitialAdLoad()", "t=2 KVInterstitialAdShow()", "t=6 KVInterstitialAdClose()"}},
        {"interstitial not filled",
         Config(0, 0, 0, false),
         false,
         {"t=1 KVInterstitialAdLoadFail()", "t=2 KVInterstitialAdsShowFail()"}},
        {"interstitial show fails",
         Config(1, 1, 0, false),
         false,
         {"t=1 KVInterstitialAdLoad()", "t=2 KVInterstitialAdShow()", "t=2.5 KVInterstitialAdsShowFail()"}},
        {"interstitial never closes",
         Config(1, 0, 0, true),
         false,
         {"t=1 KVInterstitialAdLoad()", "t=2 KVInterstitialAdShow()"}},
        {"video watched to the end",
         Config(1, 0, 0, false),
         true,
         {"t=1 KVVideoAdLoaded()", "t=2 KVVideoAdPlayStart()", "t=6 KVVideoAdPlayEnd()",
          "t=6 KVVideoAdDidRewardedSuccess()", "t=6 KVVideoAdPlayClosed(True)"}},
        {"video closed half-way",
         Config(1, 0, 1, false),
         true,
         {"t=1 KVVideoAdLoaded()", "t=2 KVVideoAdPlayStart()", "t=4 KVVideoAdPlayClosed(False)"}},
        {"video show fails",
         Config(1, 1, 0, false),
         true,
         {"t=1 KVVideoAdLoaded()", "t=2 KVVideoAdPlayStart()", "t=2.5 KVVideoAdPlayFail()"}},
    };
    // Loading takes 1 s, so the answer comes at t=1. The show at t=2 lasts 4 s and closes at t=6,
    // or at t=4 when the viewer leaves half-way.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h(c.config);
        h.Call(c.video ? "preloadRewardAd" : "preLoadInteraction");
        EXPECT_FALSE(h.Ask(c.video ? "isRewardVideoCached" : "interactionCached"));  // still loading
        h.Run(2);
        h.Call(c.video ? "showRewardVideo" : "showInteractionVideoAd");
        EXPECT_FALSE(h.Ask(c.video ? "isRewardVideoCached" : "interactionCached"));  // used up
        h.Run(10);
        EXPECT_EQ(h.posted, c.expected);
    }
}

TEST(TestAdNetwork, TheSameSeedGivesTheSameDecisions) {
    auto run = [](std::uint64_t seed) {
        TestAdsConfig c = Config(0.5, 0.3, 0.5, false);
        c.seed = seed;
        Harness h(c);
        for (int i = 0; i < 30; ++i) {
            h.Call(i % 2 ? "preloadRewardAd" : "preLoadInteraction");
            // 1.5 s covers the 1 s load, and the 5 s below cover the 4 s ad, so each round ends
            // before the next begins. Even rounds use interstitials, odd ones rewarded videos.
            h.Run(h.now + 1.5);
            h.Call(i % 2 ? "showRewardVideo" : "showInteractionVideoAd");
            h.Run(h.now + 5);
        }
        return h.posted;
    };
    EXPECT_EQ(run(11), run(11));
    EXPECT_NE(run(11), run(12));
}

TEST(TestAdNetwork, InAWindowTheViewerClosesTheAdOnceItsCountdownIsOver) {
    Harness h(Config(1, 0, 0, false));
    h.network.SetClosesByItself(false);
    h.Call("preloadRewardAd");
    h.Run(1);
    h.Call("showRewardVideo");
    // The ad started at t=1, so 2 of its 4 seconds are left and closing is refused.
    h.Run(3);
    EXPECT_GT(h.network.CountdownLeft(), 0);
    EXPECT_FALSE(h.network.CloseByViewer());
    h.Run(8);
    EXPECT_EQ(h.network.OnScreen(), TestAdNetwork::Showing::RewardedVideo);  // waits for the viewer
    EXPECT_TRUE(h.network.CloseByViewer());
    // The clock stays at 8 for this pump, so the closing message carries t=8 although the
    // countdown ended at t=5.
    h.network.Pump();
    EXPECT_EQ(h.posted.back(), "t=8 KVVideoAdPlayClosed(True)");
    EXPECT_FALSE(h.network.CallStatic("noSuchMethod", {}).ok());
}
