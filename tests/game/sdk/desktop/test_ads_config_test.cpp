/*
 * Checks the settings of the test ads and the seeded dice that turn their rates into decisions.
 * Parsing is strict and returns an error naming the bad field, whereas loading from a folder falls
 * back to the defaults and logs only when a file exists but is rejected.
 */
#include "game/sdk/desktop/test_ads_config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"

using game::sdk::desktop::TestAdDice;
using game::sdk::desktop::TestAdsConfig;

TEST(TestAdsConfig, ReadsEveryFieldAndKeepsDefaultsForTheRest) {
    const TestAdsConfig c =
        TestAdsConfig::Parse(R"({"fillRate":0.5,"adDurationSeconds":2,"neverClose":true,"seed":42})").value();
    EXPECT_EQ(c.fillRate, 0.5);
    EXPECT_EQ(c.adDurationSeconds, 2.0);
    EXPECT_TRUE(c.neverClose);
    EXPECT_EQ(c.seed, 42u);
    // Compared with a default-built config, so the test holds if that default changes.
    EXPECT_EQ(c.loadLatencySeconds, TestAdsConfig{}.loadLatencySeconds);
    EXPECT_EQ(c.showFailureRate, 0.0);
}

TEST(TestAdsConfig, RejectsBadFieldsNamingThem) {
    struct Case {
        const char* json;
        const char* named;
    };
    // Rates above 1, negative numbers and wrong types are refused rather than clamped or
    // converted.
    const Case cases[] = {
        {R"({"fillRate":1.5})", "fillRate"},
        {R"({"fillRate":"1"})", "fillRate"},
        {R"({"seed":-1})", "seed"},
        {R"({"neverClose":1})", "neverClose"},
        {R"({"adDurationSeconds":-2})", "adDurationSeconds"},
        {R"([1,2])", "object"},
        {R"({"fillRate":)", "JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        auto r = TestAdsConfig::Parse(c.json);
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.error().find(c.named), std::string::npos) << r.error();
    }
}

TEST(TestAdsConfig, AMissingFileGivesDefaultsAndABadOneIsLoggedOnce) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "drawfix-test-ads-config";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::LogCapture log;
    EXPECT_EQ(TestAdsConfig::LoadOrDefaults(dir).fillRate, 1.0);
    EXPECT_TRUE(log.Lines().empty());
    std::ofstream(dir / "test-ads.json") << R"({"fillRate": 2})";
    // 2 is out of range, so the default 1.0 comes back.
    EXPECT_EQ(TestAdsConfig::LoadOrDefaults(dir).fillRate, 1.0);
    EXPECT_EQ(log.Count("test-ads.json' is ignored: 'fillRate' must be"), 1u);
    std::filesystem::remove_all(dir);
}

TEST(TestAdDice, TheSameSeedGivesTheSameDecisionsAndTheRatesHold) {
    TestAdDice a(7), b(7), c(8);
    int same = 0, differsFromOtherSeed = 0, hits = 0;
    for (int i = 0; i < 2000; ++i) {
        // Rolled once per round and reused, which keeps all three dice at the same position in
        // their sequences.
        const bool x = a.Roll(0.3);
        same += x == b.Roll(0.3);
        differsFromOtherSeed += x != c.Roll(0.3);
        hits += x;
    }
    EXPECT_EQ(same, 2000);
    EXPECT_GT(differsFromOtherSeed, 0);
    // At 0.3, 2000 rolls should give about 600 hits; the tolerance accepts roughly 500 to 700. The
    // seeds are fixed, so the outcome doesn't vary between runs.
    EXPECT_NEAR(hits / 2000.0, 0.3, 0.05);
    TestAdDice d(1);
    for (int i = 0; i < 100; ++i) {
        // The end points are exact: rate 0 must not hit and rate 1 must not miss.
        EXPECT_FALSE(d.Roll(0.0));
        EXPECT_TRUE(d.Roll(1.0));
    }
}
