// Catalogue entries are outside input: each fault is named with its file and field, the entry is
// left out, and the game plays with the rest.
#include <gtest/gtest.h>

#include <algorithm>

#include <unistd.h>

#include <fstream>

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "game/stage/stage_catalogue.h"

namespace {

namespace fs = std::filesystem;

// A sound entry except for the bare ID, which is not valid JSON until Entry puts a number there.
// The key is lower case, so a search for "ID" finds only the placeholder.
const char* GOOD = R"({"id": ID, "captions": {"before": {"zh": "画", "en": "Draw", "ja": "描いて"},
  "after": {"zh": "好", "en": "Good", "ja": "いいね"}},
  "answerArea": [[0,0],[100,0],[100,100]], "answerLine": [[10,10],[50,50]],
  "distanceRange": {"min": 10, "max": 100}, "widthRange": {"min": 0, "max": 100}, "heightRange": {"min": 0, "max": 100}})";

// Fills in the id, then swaps the first match of from for to, which is how one fault is put into a
// sound entry. The text of from must match the template to the letter, spaces included: if it is
// not found, replace throws std::out_of_range.
std::string Entry(int id, const std::string& from = "", const std::string& to = "") {
    std::string s = GOOD;
    s.replace(s.find("ID"), 2, std::to_string(id));
    if (!from.empty()) s.replace(s.find(from), from.size(), to);
    return s;
}

class Catalogue : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps runs side by side out of each other's folder. Tests in one process
        // share the path, so whatever is there is removed first.
        _root = fs::temp_directory_path() / ("drawfix-catalogue-" + std::to_string(::getpid()));
        fs::remove_all(_root);
        fs::create_directories(_root / "catalogue");
        fs::create_directories(_root / "stages");
    }
    void TearDown() override { fs::remove_all(_root); }
    // The stream is a temporary that closes at the end of the statement, so the text is in the
    // file before the loader reads it.
    void Write(const std::string& rel, const std::string& text) { std::ofstream(_root / rel) << text; }
    // Writes both pictures of a stage: id 7 gives stages/007.svg and stages/007_ok.svg.
    void Pictures(int id) {
        const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"/>)";
        char n[8];
        std::snprintf(n, sizeof n, "%03d", id);
        Write(std::string("stages/") + n + ".svg", svg);
        Write(std::string("stages/") + n + "_ok.svg", svg);
    }
    fs::path _root;
};

TEST_F(Catalogue, BadEntriesAreNamedWithFileAndFieldAndSkipped) {
    // One sound stage is needed for the load to succeed at all; without it the faults below would
    // end in the error of the next test.
    Pictures(1);
    Write("catalogue/001.json", Entry(1));
    struct Case {
        int id;
        std::string text;
        std::string message;
    };
    // Each row has a single fault, so its message cannot stem from another. Row 5 is a sound entry
    // whose pictures are never written, and row 6 puts the entry of stage 1 into file 006.
    const Case cases[] = {
        {2, Entry(2, R"("zh": "画", )", ""), "catalogue/002.json: captions.before.zh: missing"},
        {3, Entry(3, R"("en": "Good")", R"("en": " ")"), "catalogue/003.json: captions.after.en: empty"},
        {4,
         Entry(4, R"("distanceRange": {"min": 10, "max": 100})",
               R"("distanceRange": {"min": 100, "max": 10})"),
         "catalogue/004.json: distanceRange: empty"},
        {5, Entry(5), "catalogue/005.json: id: no picture at stages/005"},
        {6, Entry(1), "catalogue/006.json: id: 1 does not match the file name"},
        {7, "{not json", "catalogue/007.json: not valid JSON"},
        {8, Entry(8, "[[0,0],[100,0],[100,100]]", "[[0,0],[100,0]]"),
         "catalogue/008.json: answerArea: needs at least 3 points"},
        {9, Entry(9, R"("heightRange": {"min": 0, "max": 100})", R"("heightRange": {"min": 0})"),
         "catalogue/009.json: heightRange.max: missing"},
        // finite as a double, infinite as the float the range is kept in
        {10,
         Entry(10, R"("heightRange": {"min": 0, "max": 100})", R"("heightRange": {"min": 0, "max": 1e39})"),
         "catalogue/010.json: heightRange.max: not a finite number"},
    };
    for (const Case& c : cases) {
        // Every other case gets its pictures, so a missing picture cannot hide the fault that is
        // meant.
        if (c.id != 5) Pictures(c.id);
        char n[8];
        std::snprintf(n, sizeof n, "%03d", c.id);
        Write(std::string("catalogue/") + n + ".json", c.text);
    }
    // Has to exist before the load, since it counts the skip lines written during it.
    engine::LogCapture log;
    engine::assets::Resources resources(_root);
    auto loaded = game::stage::LoadStageCatalogue(_root, resources);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    ASSERT_EQ(loaded->stages.size(), 1u);
    EXPECT_EQ(loaded->stages[0].id, 1);
    ASSERT_EQ(loaded->errors.size(), std::size(cases));
    // Errors are matched by position, so the loader must report them in the order of the file
    // names, 002 to 010. The search allows other text around the message.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_NE(loaded->errors[i].find(cases[i].message), std::string::npos) << loaded->errors[i];
    EXPECT_EQ(log.Count("(stage skipped)"), std::size(cases));
}

// The entry itself is sound, but without pictures it is skipped. That leaves no stage, and the
// load returns an error rather than an empty catalogue.
TEST_F(Catalogue, NoUsableStageIsAnError) {
    Write("catalogue/001.json", Entry(1));  // no pictures
    engine::assets::Resources resources(_root);
    auto loaded = game::stage::LoadStageCatalogue(_root, resources);
    EXPECT_FALSE(loaded.ok());
    EXPECT_NE(loaded.error().find("no usable stage"), std::string::npos);
}

TEST(StageCatalogueContent, EveryStageOfTheTreeLoadsAndTheFirstLevelsHaveTheirOwn) {
    engine::assets::Resources resources(fs::path(DRAWFIX_SOURCE_DIR) / "content");
    auto loaded = game::stage::LoadStageCatalogue(resources.Root(), resources);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    // Faults are only skipped at run time, so this check is what makes a bad entry in the real
    // content fail the tests.
    EXPECT_TRUE(loaded->errors.empty());
    std::vector<int> ids;
    for (const auto& s : loaded->stages) ids.push_back(s.id);
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    // The place in the list is the level and the number its stage: the fourth value means that
    // level 4 plays stage 78.
    for (int id : {1, 2, 3, 78, 11, 43, 60, 74, 32, 35, 36, 39})  // levels 1 to 12
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << "stage " << id;
}

}  // namespace
