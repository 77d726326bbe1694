/*
 * Checks how JSON templates turn into UI components with their fields set, and how a bad field is
 * reported. Build parses the text and places the result under a canvas, using the fixture's own
 * registry and field table, which SetUp fills through RegisterUiTemplateFields. Pictures come from
 * a temp folder through Resources, so the template context has to carry a pointer to it. One test
 * reads the values back from the components, the other matches the error texts.
 */
#include "engine/assets/ui_template_fields.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "engine/assets/resources.h"
#include "engine/core/component_registry.h"
#include "engine/core/engine.h"
#include "engine/core/service.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

namespace fs = std::filesystem;
using namespace engine;
using engine::assets::ObjectTemplate;
using engine::assets::TemplateContext;
using engine::assets::TemplateFields;

namespace {

class UiTemplateFieldsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("drawfix_ui_fields_" + std::to_string(::getpid()));
        fs::create_directories(dir / "stages");
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
        cairo_surface_write_to_png(s, (dir / "stages" / "007.png").c_str());
        cairo_surface_destroy(s);
        resources = std::make_unique<assets::Resources>(dir);
        // Fills the fixture's registry and field table, not shared ones, which is why Build passes
        // both on explicitly.
        assets::RegisterUiTemplateFields(registry, fields);
        ui->Attach(*engine);
        // The free CreateObject is given no engine, so it relies on the engine service that the
        // fixture has already put in place.
        canvas = &CreateObject("Canvas");
        canvas->AddComponent<ui::Canvas>();
    }
    void TearDown() override { fs::remove_all(dir); }

    // A failed parse returns before anything is placed. Errors from parsing and from instantiating
    // come back the same way, so a caller need not know which step refused the text.
    Result<SceneObject*> Build(std::string_view text) {
        auto t = ObjectTemplate::ParseText(text, "templates/test", fields);
        if (!t) return Error(t.error());
        return t->Instantiate(*canvas,
                              TemplateContext{.resources = resources.get(), .templatePath = "templates/test"},
                              &registry, fields);
    }

    // Members are destroyed in reverse order, so the engine and its scene objects go before the UI
    // system that was attached to it. Keep this one declared first.
    ScopedService<ui::UiSystem> ui{std::make_unique<ui::UiSystem>()};
    ScopedService<Engine> engine{std::make_unique<Engine>()};
    ComponentRegistry registry;
    TemplateFields fields;
    fs::path dir;
    std::unique_ptr<assets::Resources> resources;
    SceneObject* canvas = nullptr;
};

TEST_F(UiTemplateFieldsTest, DescribesAUiObjectWithItsPictureAndLabel) {
    auto built = Build(R"({ "name": "Tile",
        "components": [
            { "type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
              "sizeDelta": [200, 100], "anchoredPosition": [40, 60], "rotation": 15, "scale": 2 },
            { "type": "Image", "picture": "stages/007", "color": "#FF000080", "raycastTarget": false } ],
        "children": [ { "name": "Caption", "components": [
            { "type": "UiRect" },
            { "type": "TextLabel", "text": "给杯子画个把手", "fontSize": 48, "color": [0, 0, 0, 1] } ] } ] })");
    ASSERT_TRUE(built.ok()) << built.error();
    SceneObject& tile = **built;
    const ui::UiRect* rect = tile.GetComponent<ui::UiRect>();
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->SizeDelta(), (ui::Vec2{200, 100}));
    EXPECT_EQ(rect->AnchoredPosition(), (ui::Vec2{40, 60}));
    EXPECT_FLOAT_EQ(rect->LocalRotation(), 15);
    // The template gives one number, 2, and it is spread over all three axes.
    EXPECT_EQ(rect->LocalScale(), (ui::Vec3{2, 2, 2}));
    const ui::Image* image = tile.GetComponent<ui::Image>();
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(image->HasSprite());
    // The test picture is 8 pixels wide, so this shows that the sprite holds the file from the
    // temp folder.
    EXPECT_EQ(image->GetSprite().texture->Width(), 8);
    // The last two hex digits are alpha: 0x80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(image->GetColor().a, 128 / 255.0f, 1e-6f);
    EXPECT_FALSE(image->IsRaycastTarget());
    const ui::TextLabel* label = tile.FindChild("Caption")->GetComponent<ui::TextLabel>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetColor(), ui::Color::Black());
}

TEST_F(UiTemplateFieldsTest, RefusesFieldsItCannotReadNamingThem) {
    struct Case {
        const char* component;
        const char* expected;
    };
    // 1e39 is a valid JSON number and fits a double, but the largest float is about 3.4e38, so it
    // has to be refused before it is narrowed to infinity. A colour given as numbers is refused
    // when a channel is above 1, as in [2, 0, 0].
    const Case cases[] = {
        {R"({ "type": "UiRect", "pivot": [0.5] })", "'pivot' must be [x, y]"},
        {R"({ "type": "UiRect", "colour": "#fff" })", "unknown field 'colour'"},
        {R"({ "type": "Image", "picture": "stages/999" })", "no picture at 'stages/999'"},
        {R"({ "type": "Image", "picture": "../secret" })", "climbs out"},
        {R"({ "type": "Image", "color": "#GG0000" })", "'color' must be"},
        {R"({ "type": "Image", "color": [2, 0, 0] })", "'color' must be"},
        {R"({ "type": "TextLabel", "fontSize": 0 })", "'fontSize' must be a number above 0"},
        {R"({ "type": "TextLabel", "fontSize": 1e39 })", "'fontSize' must be a number above 0"},
        {R"({ "type": "UiRect", "pivot": [1e39, 0] })", "'pivot' must be [x, y]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        // Wraps the component as the only entry of a nameless object, so the error must place it
        // at components[0].
        auto built = Build(std::string(R"({ "components": [ )") + c.component + " ] }");
        ASSERT_FALSE(built.ok());
        EXPECT_NE(built.error().find(c.expected), std::string::npos) << built.error();
        EXPECT_NE(built.error().find("components[0]"), std::string::npos) << built.error();
    }
}

}  // namespace
