// The consent panel as a player meets it: never on its own, opened from the settings panel's
// privacy link, its two documents opened through the address opener, closed by OK.
#include <gtest/gtest.h>

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/platform/url_opener.h"
#include "game/settings/consent_texts.h"
#include "game/settings/global_config.h"
#include "game/settings/links.h"
#include "game/settings/settings_panel.h"
#include "tests/game/scenes/game_test_world.h"

namespace game::settings {
namespace {

// Taps the x and y of the object's UiRect, so the object must have one. The two frames that follow
// let the tap take effect before the caller asserts on it.
void Tap(game_test::World& world, const engine::SceneObject& object) {
    const engine::ui::Vec3 p = object.GetComponent<engine::ui::UiRect>()->Position();
    world.Pointer().Tap({p.x, p.y});
    world.Engine().StepFrames(2);
}

// The flag true extends the search to inactive objects. The label test needs that, since it looks
// up OKBtn without ever opening the consent panel.
engine::SceneObject& Find(game_test::World& world, const char* name) {
    engine::SceneObject* object = world.Engine().FindObject(name, true);
    EXPECT_NE(object, nullptr) << name;
    return *object;
}

TEST(ConsentPanel, OpensFromThePrivacyLinkOpensBothDocumentsAndClosesOnOK) {
    game_test::World world;
    ASSERT_TRUE(world.Ok());
    world.StartGame();
    // The panel's object is inactive until the link is tapped, so it too is looked up with the
    // flag that includes inactive ones.
    auto* consent = world.Engine().FindObjectOfType<GDPRManager>(true);
    ASSERT_NE(consent, nullptr);
    auto* settings = world.Engine().FindObjectOfType<SettingsPanel>(true);
    ASSERT_NE(settings, nullptr);

    // The game never waits for consent: nothing shows it before the player asks.
    world.Engine().StepFrames(240);
    EXPECT_FALSE(consent->Owner().IsActiveInHierarchy());

    Tap(world, Find(world, "SettingsOpenBtn"));
    ASSERT_TRUE(settings->IsShown());
    Tap(world, Find(world, "PrivacyLink"));
    ASSERT_TRUE(consent->Owner().IsActiveInHierarchy());

    // A cast to a reference throws std::bad_cast if the installed opener is not the recording one,
    // so the test fails here instead of reading a wrong object.
    auto& opener = dynamic_cast<engine::platform::RecordingUrlOpener&>(
        engine::Service<engine::platform::UrlOpener>::Get());
    // Counting from here keeps the checks independent of links opened earlier. The terms must land
    // at index before and the policy at before + 1, which also fixes their order.
    const std::size_t before = opener.Opened().size();
    Tap(world, Find(world, "TermsOfUseBtn"));
    Tap(world, Find(world, "PrivacyPolicyBtn"));
    ASSERT_EQ(opener.Opened().size(), before + 2);
    EXPECT_EQ(opener.Opened()[before], consent->TermsOfUseURL);
    EXPECT_EQ(opener.Opened()[before + 1], consent->PrivacyPolicyURL);
    EXPECT_TRUE(consent->Owner().IsActiveInHierarchy());  // a link leaves the panel open

    Tap(world, Find(world, "OKBtn"));
    EXPECT_FALSE(consent->Owner().IsActiveInHierarchy());
    EXPECT_TRUE(settings->IsShown());  // back where the player came from
}

// The file's Chinese policy label must equal the built-in constant, so a change to either has to
// be made in both. The labels on screen are then compared with the zh texts, not with en or ja.
TEST(ConsentPanel, ShowsTheChineseTextsOfTheContentFile) {
    game_test::World world;
    ASSERT_TRUE(world.Ok());
    world.StartGame();
    const ConsentTexts texts = LoadConsentTexts();
    EXPECT_EQ(texts.privacyPolicy.zh, LocalizationText::PRIVACY_POLICY::CN());
    for (const LocalizedText* t : {&texts.title, &texts.text, &texts.termsOfUse, &texts.ok, &texts.open}) {
        EXPECT_FALSE(t->en.empty());
        EXPECT_FALSE(t->ja.empty());
    }
    // The rows hold references into texts, so texts must outlive this array.
    const struct {
        const char* object;
        const LocalizedText& text;
    } labels[] = {{"PrivacyLink", texts.open},
                  {"TermsOfUseBtn", texts.termsOfUse},
                  {"PrivacyPolicyBtn", texts.privacyPolicy},
                  {"OKBtn", texts.ok}};
    for (const auto& l : labels) {
        SCOPED_TRACE(l.object);
        const engine::SceneObject* label = Find(world, l.object).FindChild("Text");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->GetComponent<engine::ui::TextLabel>()->Text(), l.text.zh);
    }
}

TEST(ConsentTexts, ABadFileNamesTheFieldAndTheLoaderFallsBackToShortLabels) {
    // This holds the three language fields without their braces, so each use can wrap them under
    // its own key. The lambda places the title under test before five valid entries, which leaves
    // the title as the sole possible cause of an error.
    const std::string good = R"("zh": "隐私", "en": "Privacy", "ja": "プライバシー")";
    auto all = [&](const std::string& title) {
        return "{" + title + R"(, "text": {)" + good + R"(}, "termsOfUse": {)" + good +
               R"(}, "privacyPolicy": {)" + good + R"(}, "ok": {)" + good + R"(}, "open": {)" + good + "}}";
    };
    struct Case {
        std::string json, error;
    };
    // An empty error means the text must parse. The title is checked before the text: {"text": {}}
    // has a bad text as well, yet the error names the missing title. A title of one space counts
    // as empty.
    const Case cases[] = {
        {all(R"("title": {)" + good + "}"), ""},
        {"{", "c.json: not valid JSON"},
        {"[]", "c.json: not a JSON object"},
        {R"({"text": {}})", "c.json: title: missing"},
        {all(R"("title": "Privacy")"), "c.json: title: not an object of zh, en and ja"},
        {all(R"("title": {"zh": "隐私", "en": "Privacy"})"), "c.json: title.ja: missing"},
        {all(R"("title": {"zh": " ", "en": "Privacy", "ja": "x"})"), "c.json: title.zh: empty"},
        {all(R"("title": {"zh": "隐私", "en": 3, "ja": "x"})"), "c.json: title.en: not a text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        auto parsed = ParseConsentTexts(c.json, "c.json");
        EXPECT_EQ(parsed.ok(), c.error.empty());
        // This runs for the valid case too, so error() has to return an empty string after a
        // successful parse.
        EXPECT_EQ(parsed.error(), c.error);
    }

    // Without the file the panel still has its labels (and the log says why).
    const auto dir = std::filesystem::temp_directory_path() / ("consent-empty-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        // The replacement service points at an empty folder and lasts for this block, so it is
        // gone before the folder is deleted below.
        engine::ScopedService<engine::assets::Resources> resources{
            std::make_unique<engine::assets::Resources>(dir)};
        engine::LogCapture log;
        const ConsentTexts texts = LoadConsentTexts();
        // Shown() has to give the Chinese text here, the same constant that the content file is
        // held to above.
        EXPECT_EQ(texts.privacyPolicy.Shown(), LocalizationText::PRIVACY_POLICY::CN());
        EXPECT_FALSE(texts.ok.Shown().empty());
        EXPECT_TRUE(log.Contains("settings/consent.json"));
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace game::settings
