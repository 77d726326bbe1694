/*
 * Checks how remote parameters are loaded from a JSON file in a given folder and looked up by key.
 * Loading doesn't fail towards the caller: a missing file gives an empty set silently, while a
 * malformed one gives an empty set and one log line with the reason.
 */
#include "game/sdk/desktop/online_params_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/log.h"

using game::sdk::desktop::OnlineParamsFile;

TEST(OnlineParamsFile, GivesTheTextOfAKeyAndEmptyForTheRest) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "drawfix-online-params";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::LogCapture log;
    EXPECT_EQ(OnlineParamsFile::Load(dir).Size(), 0u);  // no file: no remote values, nothing logged
    EXPECT_TRUE(log.Lines().empty());

    // The temporary stream closes at the end of this statement, so Load reads the complete text.
    std::ofstream(dir / "online-params.json") << R"({"IV2_PerM": "3", "IV1_MinTimeL": "abc"})";
    const OnlineParamsFile file = OnlineParamsFile::Load(dir);
    EXPECT_EQ(file.ValueForKey("IV2_PerM"), "3");
    EXPECT_EQ(file.ValueForKey("IV1_MinTimeL"), "abc");  // checked by its consumer, not here
    EXPECT_EQ(file.ValueForKey("NewUserAdsCount"), "");
    std::filesystem::remove_all(dir);
}

TEST(OnlineParamsFile, AFileThatDoesNotParseIsLoggedOnceWithTheReasonAndIgnored) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "drawfix-online-params-bad";
    struct Case {
        const char* text;
        const char* reason;
    };
    // One value that isn't a string rejects the whole file. The last text lacks its closing brace.
    const Case cases[] = {
        {R"({"IV2_PerM": 3})", "the value of 'IV2_PerM' is not a text"},
        {R"(["IV2_PerM"])", "not a JSON object"},
        {R"({"IV2_PerM": "3")", "not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "online-params.json") << c.text;
        // A new capture for each case keeps the count at one line per load.
        engine::LogCapture log;
        const OnlineParamsFile file = OnlineParamsFile::Load(dir);
        EXPECT_EQ(file.Size(), 0u);
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Count(c.reason), 1u);
        EXPECT_EQ(file.ValueForKey("IV2_PerM"), "");
    }
    std::filesystem::remove_all(dir);
}
