// The adapter turns native messages to "AdObject" into the latest caller's callbacks.
#include "game/sdk/korvo_sdk_adapter.h"

#include <gtest/gtest.h>

#include "tests/game/sdk/sdk_test_world.h"

using game::sdk::KorvoIntersitialStatus;
using game::sdk::KorvoSDKAdapter;
using game::sdk::KorvoVideoStatus;

namespace {

// Steps one frame after posting, so the callbacks have run when Send returns and the tests can
// check right after it.
void Send(sdk_test::World& world, const char* method, const char* text = "") {
    world.Engine().Messages().Post("AdObject", method, text);
    world.Frames(1);
}

}  // namespace

TEST(KorvoSDKAdapter, TheRewardClosesWithCloseThenSuccessOnlyForExactlyTrue) {
    struct Case {
        const char* text;
        KorvoVideoStatus second;
    };
    const Case cases[] = {{"True", KorvoVideoStatus::SUCCESS},
                          {"False", KorvoVideoStatus::CANCEL},
                          {"true", KorvoVideoStatus::CANCEL},
                          {"", KorvoVideoStatus::CANCEL}};
    // A new world for each text gives a fresh adapter, so no callback is left over from the
    // previous case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        sdk_test::World world;
        KorvoSDKAdapter* adapter = KorvoSDKAdapter::Instance();
        adapter->Init();
        std::vector<KorvoVideoStatus> got;
        adapter->ShowVideo([&](KorvoVideoStatus s) { got.push_back(s); });
        Send(world, "KVVideoAdPlayClosed", c.text);
        // Comparing the whole list checks the order as well, and that no third status follows.
        EXPECT_EQ(got, (std::vector<KorvoVideoStatus>{KorvoVideoStatus::CLOSE, c.second}));
    }
}

TEST(KorvoSDKAdapter, MessagesWithoutACallerAreIgnoredAndTheLatestCallerHearsTheRest) {
    sdk_test::World world;
    // Only the messages sent here: no network to answer the calls.
    engine::Service<engine::platform::AndroidBridge>::Get().UnregisterClass("com.korvo.nimbus.NBSDKManager");
    // Removing the Java class affects this world alone, because each run installs a new bridge.
    KorvoSDKAdapter* adapter = KorvoSDKAdapter::Instance();
    adapter->Init();
    Send(world, "KVInterstitialAdClose");  // before any show: nothing happens
    int first = 0, second = 0;
    // Adding the bool counts successful loads only. The second LoadVideo replaces the first
    // caller's callback, so a single loaded message leaves first at 0 and second at 1.
    adapter->LoadVideo([&](bool ok) { first += ok; });
    adapter->LoadVideo([&](bool ok) { second += ok; });
    Send(world, "KVVideoAdLoaded");
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);

    std::vector<KorvoIntersitialStatus> got;
    // One callback hears both messages, so it has to stay registered after SHOW for CLOSE to
    // arrive.
    adapter->ShowIntersitial([&](KorvoIntersitialStatus s) { got.push_back(s); });
    Send(world, "KVInterstitialAdShow");
    Send(world, "KVInterstitialAdClose");
    EXPECT_EQ(got, (std::vector<KorvoIntersitialStatus>{KorvoIntersitialStatus::SHOW,
                                                        KorvoIntersitialStatus::CLOSE}));
}

TEST(KorvoSDKAdapter, BannerReadinessTurnsTrueOnABannerOrNativeBannerLoadAndStays) {
    // Readiness does not go back to false within a run, so each message needs its own world to be
    // seen turning it on.
    for (const char* message : {"KVBannerAdLoad", "KVNativeBannerAdLoad"}) {
        SCOPED_TRACE(message);
        sdk_test::World world;
        KorvoSDKAdapter* adapter = KorvoSDKAdapter::Instance();
        adapter->Init();
        EXPECT_FALSE(adapter->IsReadyBanner());
        Send(world, message);
        EXPECT_TRUE(adapter->IsReadyBanner());
        // A failed load after a good one leaves readiness as it was.
        Send(world, "KVBannerAdLoadFail");
        EXPECT_TRUE(adapter->IsReadyBanner());
    }
}

TEST(KorvoSDKAdapter, InitAddsItsHandlersOnceSoEachMessageReportsOnce) {
    sdk_test::World world;
    KorvoSDKAdapter* adapter = KorvoSDKAdapter::Instance();
    adapter->Init();
    adapter->Init();
    int loads = 0;
    // Counts every report, good or failed, since the message sent is a failure. If the second Init
    // had added the handlers again, the count would be 2. The test ads have a load latency of 0.5
    // s, far longer than the single frame of 1/60 s stepped here.
    adapter->LoadInterstitial([&](bool) { ++loads; });
    Send(world, "KVInterstitialAdLoadFail");
    EXPECT_EQ(loads, 1);
}

TEST(KorvoSDKAdapter, WithoutTheNativeClassReadinessIsFalseAndTheFailureIsLogged) {
    sdk_test::World world;
    engine::Service<engine::platform::AndroidBridge>::Get().UnregisterClass("com.korvo.nimbus.NBSDKManager");
    engine::LogCapture log;
    // Init is not called: the readiness query goes to the bridge by itself, and a failed call has
    // to come back as false, with the reason in the log.
    EXPECT_FALSE(KorvoSDKAdapter::Instance()->IsReadyIntersitial());
    EXPECT_TRUE(log.Contains(
        "interactionCached failed: android bridge: no Java class 'com.korvo.nimbus.NBSDKManager'"));
}
