/*
 * Follows events from the analytics manager, or the stage helper above it, to the lines each
 * service records in a test world. Flags choose the services, and each service forms its own event
 * name from the same arguments. The test world sets up the shared services, so a test creates it
 * first and then replaces settings or clients before logging. Log captures check both the messages
 * that must appear and the keys that must not.
 */
#include "game/sdk/korvo_analytics_manager.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/sdk/korvo_stage_common_event.h"
#include "game/sdk/sdk_settings.h"
#include "tests/game/sdk/sdk_test_world.h"

using game::sdk::EventParams;
using game::sdk::KorvoAnalyticsManager;
using game::sdk::KorvoLogType;

TEST(KorvoAnalytics, AStageStartTimeAndSuccessBecomeUmengLines) {
    sdk_test::World world({.start = {.year = 2027, .month = 3, .day = 1, .hour = 10}, .step = 0.25});
    game::sdk::KorvoStageCommonEvent* stage = game::sdk::KorvoStageCommonEvent::Instance();
    // Moves the clock from 10:00:00 to 10:00:01, the time expected on the first line.
    world.Seconds(1);
    stage->StageStartEvent("3");
    world.Seconds(12.2);
    stage->StageTimeEvent("3");
    stage->StageSuccessEvent("3");
    const auto lines = world.Events("umeng");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].event, "stage_start");
    EXPECT_EQ(lines[0].params, (EventParams{{"stage_level", "3"}}));
    EXPECT_EQ(lines[0].time, "2027-03-01T10:00:01");
    EXPECT_EQ(lines[1].event, "stage_time");
    EXPECT_EQ(lines[1].params,
              (EventParams{{"stage_level", "3"}, {"time_long", "13"}}));  // 12.2 s, rounded up
    EXPECT_EQ(lines[2].event, "stage_success");
    EXPECT_EQ(lines[2].service, "umeng");
}

TEST(KorvoAnalytics, LogTypeFlagsChooseTheServicesAndTheirEventNames) {
    sdk_test::World world;
    engine::LogCapture log;
    KorvoAnalyticsManager* analytics = KorvoAnalyticsManager::Instance();
    // One call reaches two services: GameAnalytics joins name and label with an underscore as x_y,
    // Tenjin puts them together as xy.
    analytics->LogEvent(KorvoLogType::GA | KorvoLogType::Tenjin, "x", "y");
    analytics->LogEvent(KorvoLogType::Tenjin, "next_day_login");
    analytics->LogEvent(KorvoLogType::GA, "");  // no name: nothing
    ASSERT_EQ(world.Events("gameanalytics").size(), 1u);
    EXPECT_EQ(world.Events("gameanalytics")[0].event, "event:x_y");
    ASSERT_EQ(world.Events("tenjin").size(), 2u);
    EXPECT_EQ(world.Events("tenjin")[0].event, "xy");
    EXPECT_EQ(world.Events("tenjin")[1].event, "next_day_login");
    // Combined flags are logged as their number, a single flag by its name.
    EXPECT_TRUE(log.Contains("[KorvoAnalyticsManager] LogEvent, logType : 65 , eventName x label:y"));
    EXPECT_TRUE(
        log.Contains("[KorvoAnalyticsManager] LogEvent, logType : Tenjin , eventName next_day_login label:"));
    EXPECT_TRUE(world.Events("umeng").empty());
}

// Tenjin events go through the client that Tenjin hands out for the key of sdk-settings.json.
TEST(KorvoAnalytics, TenjinEventsGoThroughTheClientOfTheSettingsKey) {
    // Records which client an event went through. An event sent to the service directly is noted
    // with an empty key, so skipping GetInstance would fail the comparison below.
    struct KeyedClients final : game::sdk::AnalyticsService {
        std::vector<std::pair<std::string, std::string>> sent;  // key, event
        struct Keyed final : game::sdk::AnalyticsService {
            KeyedClients* owner = nullptr;
            std::string key;
            void Send(std::string_view event, const EventParams&) override {
                owner->sent.emplace_back(key, std::string(event));
            }
        } instance;
        void Send(std::string_view event, const EventParams&) override {
            sent.emplace_back("", std::string(event));
        }
        // Hands out a reference to a member, so the client is valid only as long as this service.
        // A second call would rename the same client instead of making another.
        AnalyticsService& GetInstance(std::string_view apiKey) override {
            instance.owner = this;
            instance.key = apiKey;
            return instance;
        }
    };
    sdk_test::World world;
    auto settings = game::sdk::SdkSettings::Parse(R"({"tenjinKey":"TJ-KEY-42"})");
    ASSERT_TRUE(settings.ok());
    // Must come before LogEvent, so that the client is requested with this key.
    engine::Service<game::sdk::SdkSettings>::Get() = *settings;
    auto clients = std::make_unique<KeyedClients>();
    // Moving the unique_ptr hands over ownership but leaves the object at its address, so this
    // reference still works after the service is installed.
    KeyedClients& tenjin = *clients;
    engine::Service<game::sdk::AnalyticsServices>::Get().tenjin = std::move(clients);
    engine::LogCapture log;
    KorvoAnalyticsManager::Instance()->LogEvent(KorvoLogType::Tenjin, "new_user_pass_level");
    EXPECT_EQ(tenjin.sent,
              (std::vector<std::pair<std::string, std::string>>{{"TJ-KEY-42", "new_user_pass_level"}}));
    EXPECT_FALSE(log.Contains("TJ-KEY-42")) << "keys stay out of the log";
}

TEST(KorvoAnalytics, UmengFormsDropEventsWithEmptyParts) {
    sdk_test::World world;
    engine::LogCapture log;
    KorvoAnalyticsManager* a = KorvoAnalyticsManager::Instance();
    // One empty value drops the whole event, not just that pair.
    a->LogEventByUmeng("stage_time", "stage_level", "3", "time_long", "");  // nothing
    a->LogEventByUmeng("click_tips", "", "3");                              // nothing
    a->LogEventByUmengAdShow("");                                           // nothing
    a->LogEventByUmeng("", EventParams{{"k", "v"}});
    EXPECT_TRUE(log.Contains("UMENG Event Sort is Empty!"));
    // Checked before the valid calls below, so that it proves the four calls above wrote nothing.
    EXPECT_TRUE(world.Events("umeng").empty());
    a->LogEventByUmengAdShow("get_tips");
    a->LogEventByUmeng("click_room");
    // An empty parameter set is allowed, unlike an empty key or value: the event is recorded
    // without parameters.
    a->LogEventByUmeng("stage_draw", EventParams{});
    const auto lines = world.Events("umeng");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].event, "ad_button_show");
    EXPECT_EQ(lines[0].params, (EventParams{{"ad_position", "get_tips"}}));
    EXPECT_TRUE(lines[1].params.empty());
    EXPECT_TRUE(
        log.Contains("UMENG LOG _eventSort : ad_button_show ->  (Key = ad_position, Value = get_tips ) , "));
}

TEST(KorvoAnalytics, GameAnalyticsStartsOnceAndNeverLogsItsKeys) {
    sdk_test::World world;
    engine::Service<game::sdk::SdkSettings>::Get().gaSecretKey = "0123456789abcdef0123456789abcdef01234567";
    // The capture starts before Boot so that it also sees what initialisation logs.
    engine::LogCapture log;
    world.Boot();
    EXPECT_TRUE(log.Contains("[KorvoAnalyticsManager] GA: init :"));
    // Boot has already logged the initialisation, so this second attempt has to report the
    // existing object.
    KorvoAnalyticsManager::Instance()->InitGA();
    EXPECT_TRUE(log.Contains("A GameAnalytics object already exists in this scene"));
    EXPECT_FALSE(log.Contains("0123456789abcdef0123456789abcdef01234567"));
}
