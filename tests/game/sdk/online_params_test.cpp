/*
 * Checks where an online parameter gets its value: a remote value if there is one, else the value
 * cached in the preferences, else the default compiled in. Remote values come from a JSON file in
 * the world's data folder, and reading one also caches it and sends an analytics event. The last
 * test covers turning the text into a number, with a fallback and a warning when that fails.
 */
#include "game/sdk/static_online_params.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/log.h"
#include "game/sdk/desktop/online_params_file.h"
#include "game/sdk/remote_values.h"
#include "tests/game/sdk/sdk_test_world.h"

using game::sdk::StaticOnlineParams;

namespace {

// Puts remote values in place as the desktop reads them from online-params.json.
void SetRemote(const sdk_test::World& world, const char* json) {
    // The temporary stream closes at the end of this statement, so the file is complete before
    // Load reads it.
    std::ofstream(world.DataDir() / "online-params.json") << json;
    engine::Service<game::sdk::RemoteValues>::Install(std::make_unique<game::sdk::desktop::OnlineParamsFile>(
        game::sdk::desktop::OnlineParamsFile::Load(world.DataDir())));
}

}  // namespace

TEST(OnlineParams, WithoutRemoteValuesOrCacheTheCompiledDefaultsHold) {
    sdk_test::World world;
    StaticOnlineParams::Instance()->InitData();
    StaticOnlineParams::Instance()->Init();
    EXPECT_EQ(StaticOnlineParams::IV1_MinTimeL_OnlineParam().DefaultValue(), "15");
    EXPECT_EQ(StaticOnlineParams::IV2_PreTimesN_OnlineParam().DefaultValue(), "1");
    EXPECT_EQ(StaticOnlineParams::CanshowAuthViewOnlineParams().DefaultValue(), "0");
    EXPECT_EQ(StaticOnlineParams::Instance()->onlineParamsList.size(), 10u);
    // An event is sent for a remote value, not for a compiled default.
    EXPECT_TRUE(world.Events("umeng").empty());
}

TEST(OnlineParams, ARemoteValueIsReportedAndCachedOnEveryRead) {
    sdk_test::World world;
    SetRemote(world, R"({"IV2_PerM": "3"})");
    // Reading has side effects: each call stores the value and sends an event named after key and
    // value, so the two reads here give two IV2_PerM_3 events.
    EXPECT_EQ(StaticOnlineParams::IV2_PerM_OnlineParam().DefaultValue(), "3");
    EXPECT_EQ(world.Prefs().GetString("Korvo_IV2_PerM"), "3");
    EXPECT_EQ(StaticOnlineParams::IV2_PerM_OnlineParam().DefaultValue(), "3");
    EXPECT_EQ(world.Count("umeng", "IV2_PerM_3"), 2);
}

TEST(OnlineParams, ACachedValueIsTakenAtTheNextStartWithoutAnEvent) {
    sdk_test::World world;
    SetRemote(world, R"({"IV2_PerM": "3"})");
    StaticOnlineParams::Instance()->parseGameOnlineConfig();
    world.Restart();  // the remote value is gone at the next start
    std::filesystem::remove(world.DataDir() / "online-params.json");
    // The restart came while the file still existed, so deleting it is not enough: the service
    // goes too, and the cached value is all that remains.
    engine::Service<game::sdk::RemoteValues>::Uninstall();
    // The event file survives the restart and already holds the events of the first run, so the
    // test compares with this count, not with 0.
    const int before = world.Count("umeng", "IV2_PerM_3");
    StaticOnlineParams::Instance()->InitData();
    StaticOnlineParams::Instance()->Init();
    EXPECT_EQ(StaticOnlineParams::IV2_PerM_OnlineParam().DefaultValue(), "3");
    EXPECT_EQ(world.Count("umeng", "IV2_PerM_3"), before);
}

TEST(OnlineParams, ATextThatIsNotANumberGivesTheCompiledDefaultAndAWarningNamingKeyAndText) {
    sdk_test::World world;
    struct Case {
        const char* key;
        const char* text;
        double expected;
        bool isFloat;
    };
    // An integer parameter takes surrounding spaces and a minus sign, but refuses a fraction, an
    // empty text and a number too big for an int. The 2 read from "2.5" is therefore the compiled
    // default, not a truncation.
    const Case cases[] = {
        {"IV1_MinTimeL", "abc", 15, true},
        {"IV1_MinTimeL", "12.5", 12.5, true},
        {"IV1_MinTimeL", "nan", 15, true},
        {"IV2_PerM", "2.5", 2, false},
        {"IV2_PerM", "", 2, false},
        {"IV2_PerM", " 4 ", 4, false},
        {"IV2_PerM", "99999999999", 2, false},
        {"NewUserAdsCount", "-3", -3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "='" + c.text + "'");
        // Any key other than the two compared here falls through to NewUserAdsCount, so a case
        // with a new key needs its own branch.
        game::sdk::KorvoOnlineParam& param =
            std::string_view(c.key) == "IV1_MinTimeL" ? StaticOnlineParams::IV1_MinTimeL_OnlineParam()
            : std::string_view(c.key) == "IV2_PerM"   ? StaticOnlineParams::IV2_PerM_OnlineParam()
                                                      : StaticOnlineParams::NewUserAdsCountOnlineParams();
        param.InitValue(c.text);
        engine::LogCapture log;
        const double read = c.isFloat ? param.ReadFloat() : param.ReadInt();
        EXPECT_DOUBLE_EQ(read, c.expected);
        // A fallback is recognised by its result: "abc" reads as 15, the compiled default, though
        // the text is not "15", so a warning is due. "12.5" reads as 12.5 and must stay silent.
        // For this to work, a valid text in the table must give a number other than the default.
        const bool bad =
            read == std::stod(param.CompiledDefault()) && std::string_view(c.text) != param.CompiledDefault();
        EXPECT_EQ(log.Contains(std::string(c.key) + " is '" + c.text + "'"), bad);
    }
}
