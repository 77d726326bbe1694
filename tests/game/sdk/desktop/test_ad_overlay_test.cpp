/*
 * Plays one rewarded video through the on-screen overlay inside a running engine, from load to the
 * viewer's click. The network takes its time from the engine, so stepping frames moves both the ad
 * and its countdown. The pump component and the overlay sit on one host object and are given the
 * same network.
 */
#include "game/sdk/desktop/test_ad_overlay.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"

using game::sdk::desktop::TestAdNetwork;
using game::sdk::desktop::TestAdOverlay;

TEST(TestAdOverlay, ShowsTheCardWithACountdownAndACloseControlAfterIt) {
    // Locals are destroyed in reverse order, so the engine goes before the UI system it was
    // attached to.
    engine::ScopedService<engine::ui::UiSystem> ui{std::make_unique<engine::ui::UiSystem>()};
    engine::ScopedService<engine::Engine> engine{std::make_unique<engine::Engine>()};
    ui->Attach(*engine);
    std::vector<std::string> posted;
    game::sdk::desktop::TestAdsConfig config;
    config.loadLatencySeconds = 0.5;
    config.adDurationSeconds = 3;
    auto network = std::make_shared<TestAdNetwork>(
        config,
        TestAdNetwork::Clock{.realSeconds = [&] { return engine->Driver().RealtimeSeconds(); },
                             .post = [&](const std::string& m, const std::string&) { posted.push_back(m); },
                             .cover = nullptr});
    // Without this the ad could end by itself before the test clicks the close control.
    network->SetClosesByItself(false);
    engine::SceneObject& host = engine->CreateObject("TestAdNetwork");
    host.AddComponent<game::sdk::desktop::TestAdNetworkPump>().network = network;
    TestAdOverlay& overlay = host.AddComponent<TestAdOverlay>();
    overlay.network = network;

    ASSERT_TRUE(network->CallStatic("preloadRewardAd", {}).ok());
    // One second is longer than the 0.5 s load, so the video is ready to show.
    engine->StepSeconds(1);
    EXPECT_FALSE(overlay.IsShown());
    ASSERT_TRUE(network->CallStatic("showRewardVideo", {}).ok());
    engine->StepFrames(2);
    ASSERT_TRUE(overlay.IsShown());
    EXPECT_EQ(overlay.CountdownText(), "3");
    EXPECT_FALSE(overlay.IsCloseShown());
    EXPECT_FALSE(overlay.ClickClose());
    engine->StepSeconds(1.5);
    // About 1.5 of the 3 seconds remain, and the text shows 2.
    EXPECT_EQ(overlay.CountdownText(), "2");
    engine->StepSeconds(2);
    EXPECT_TRUE(overlay.IsCloseShown());
    EXPECT_EQ(overlay.CountdownText(), "");
    // The viewer clicks the close control; the ad ends with its reward.
    engine::ui::Button* close = nullptr;
    // Keeps the last button found, so the scene must hold no button besides the overlay's.
    for (engine::ui::Button* b : engine->FindObjectsOfType<engine::ui::Button>()) close = b;
    ASSERT_NE(close, nullptr);
    close->Click();
    engine->StepFrames(2);
    EXPECT_FALSE(overlay.IsShown());
    EXPECT_EQ(posted.back(), "KVVideoAdPlayClosed");
    engine->StepFrames(1);
    // Being hidden isn't enough: the overlay's own object must also be gone after the extra frame.
    EXPECT_EQ(engine->FindObject("TestAdOverlay"), nullptr);
}
