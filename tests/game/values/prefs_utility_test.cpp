// Whole dictionaries and lists under one key, in the stored form earlier builds wrote.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/service.h"
#include "engine/prefs/prefs_store.h"
#include "game/values/prefs_utility.h"

namespace game::values {
namespace {

using engine::prefs::PrefsStore;
using SkinUnlocks = Dictionary<std::int32_t, bool>;

// The text the runtime stored for {1:true, 2:false, 3:true}.
std::string RuntimeText(std::string_view name) {
    // The first entry whose name starts with the given text wins, so a caller must pass enough of
    // the name to single one out, down to "(GetBuffer" or "(ToArray" where a list has both. A file
    // that can't be read makes the parser throw; a name not found marks the test failed but lets
    // it run on with an empty text.
    std::ifstream in(std::string(DRAWFIX_FIXTURES_DIR) + "/nrbf/mono-stored.json");
    for (const auto& t : nlohmann::json::parse(in)) {
        if (t["name"].get<std::string>().starts_with(name)) return t["base64"];
    }
    ADD_FAILURE() << "no stored text named " << name;
    return {};
}

// PrefsUtility takes no store as an argument, so it is registered as the service, new and empty
// for each test.
struct PrefsUtilityTest : ::testing::Test {
    engine::ScopedService<PrefsStore> prefs{PrefsStore::OpenInMemory()};
};

TEST_F(PrefsUtilityTest, ADictionarySavedLoadsBackWithTheSameKeysAndValues) {
    engine::LogCapture log;
    const SkinUnlocks unlocks{{1, true}, {2, false}, {3, true}};
    PrefsUtility::SaveDict("SkinUnlockState", unlocks);
    EXPECT_TRUE(log.Contains(
        "SaveDict: System.Collections.Generic.Dictionary`2+KeyCollection[System.Int32,System.Boolean]"));
    // the very text the runtime wrote for the same dictionary
    EXPECT_EQ(prefs->GetString("SkinUnlockState"),
              RuntimeText("Dictionary<int,bool> {1:true,2:false,3:true} (GetBuffer"));

    // The fallback is empty, so the three entries can only have come from the store.
    auto loaded = PrefsUtility::LoadDict("SkinUnlockState", std::make_shared<SkinUnlocks>());
    // A failed load holds no value, so the test must stop here before the double dereference: once
    // for the result, once for the shared pointer.
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ(**loaded, unlocks);
    EXPECT_TRUE(prefs->IsDirty());  // the frame loop flushes, not the utility
}

TEST_F(PrefsUtilityTest, AnAbsentKeyGivesTheVeryDefaultObject) {
    auto fallback = std::make_shared<SkinUnlocks>(SkinUnlocks{{7, true}});
    auto loaded = PrefsUtility::LoadDict("SkinUnlockState", fallback);
    ASSERT_TRUE(loaded) << loaded.error();
    // Compares addresses, not contents: the caller gets its own object back, not an equal copy.
    EXPECT_EQ(loaded->get(), fallback.get());
    auto list = std::make_shared<List<std::int32_t>>();
    EXPECT_EQ(PrefsUtility::LoadList("Nothing", list).value().get(), list.get());
}

TEST_F(PrefsUtilityTest, TextsStoredByEarlierBuildsLoad) {
    prefs->SetString("SkinUnlockState", RuntimeText("Dictionary<int,bool> 4 entries all false"));
    auto loaded = PrefsUtility::LoadDict("SkinUnlockState", std::make_shared<SkinUnlocks>());
    ASSERT_TRUE(loaded) << loaded.error();
    // Whole dictionaries are compared because a lookup of a lost key could pass for false; this
    // way the four keys must be there too.
    EXPECT_EQ(**loaded, (SkinUnlocks{{0, false}, {10, false}, {20, false}, {30, false}}));

    prefs->SetString("Numbers", RuntimeText("List<int> {1,2,3} (_items capacity 4) (ToArray"));
    auto numbers = PrefsUtility::LoadList("Numbers", std::make_shared<List<std::int32_t>>());
    ASSERT_TRUE(numbers) << numbers.error();
    EXPECT_EQ((*numbers)->Items(), (std::vector<std::int32_t>{1, 2, 3}));
    // The text loaded was the ToArray one, but the save is held to the GetBuffer one, so loading
    // and saving again need not give back the text that was read.
    PrefsUtility::SaveList("Numbers", **numbers);
    EXPECT_EQ(prefs->GetString("Numbers"), RuntimeText("List<int> {1,2,3} (_items capacity 4) (GetBuffer"));
}

TEST_F(PrefsUtilityTest, ADamagedOrForeignTextIsAnErrorNotTheDefault) {
    struct Case {
        const char* what;
        std::function<void()> store;
        const char* reason;
    };
    // The stores are kept as functions because all the cases write the same key; each must run
    // just before its own load.
    const Case cases[] = {
        {"not Base64", [&] { prefs->SetString("SkinUnlockState", "not base64!"); }, "not valid Base64"},
        {"another type", [&] { prefs->SetString("SkinUnlockState", RuntimeText("Dictionary<string,bool>")); },
         "holds a Dictionary<string,bool>, not a Dictionary<int,bool>"},
        {"cut short",
         [&] {
             // 400 characters are whole groups of four, so the cut text is still valid Base64 (300
             // bytes) and the fault shows up in the record, not in the decoding. The full text
             // must be longer than 400 for this to cut anything.
             prefs->SetString("SkinUnlockState", RuntimeText("Dictionary<int,bool> {1:true}").substr(0, 400));
         },
         "damaged record at byte"},
        {"an integer", [&] { prefs->SetInt("SkinUnlockState", 3); }, "holds int, not a stored text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.store();
        // A usable fallback is passed on purpose: it is for an absent key, and handing it out here
        // would hide that stored data could not be read.
        auto loaded = PrefsUtility::LoadDict("SkinUnlockState", std::make_shared<SkinUnlocks>());
        ASSERT_FALSE(loaded);
        // The message has to name the key as well as the reason, so a log line alone shows which
        // entry is affected.
        EXPECT_NE(loaded.error().find("key 'SkinUnlockState'"), std::string::npos) << loaded.error();
        EXPECT_NE(loaded.error().find(c.reason), std::string::npos) << loaded.error();
    }
}

}  // namespace
}  // namespace game::values
