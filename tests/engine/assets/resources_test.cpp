/*
 * Writes a small content folder to the temp directory and checks what Resources makes of it:
 * pictures, object templates and copies placed in a scene. Each test builds its own Resources over
 * that folder. The results have two layers, an outer one that says whether the load failed and an
 * inner optional that says whether something was found, and the tests check both. Templates find
 * their component types by name in the shared ComponentRegistry, so the fixture registers its type
 * there before a test runs.
 */
#include "engine/assets/resources.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <tuple>

#include "engine/core/component_registry.h"
#include "engine/core/engine.h"

namespace fs = std::filesystem;
using engine::assets::Resources;

namespace {

// Has no behaviour: it only gives a template a component type to name, and GetComponent something
// to find.
class Wisp final : public engine::Component {};

// A content folder with each kind of resource, a broken one and one outside.
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps runs that overlap apart. Tests in one process share the path, so
        // the folder is cleared before it is filled.
        dir = fs::temp_directory_path() / ("drawfix_resources_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        root = dir / "content";
        fs::create_directories(root / "stages");
        fs::create_directories(root / "gifanimation");
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 3);
        cairo_surface_write_to_png(s, (root / "stages" / "007.png").c_str());
        cairo_surface_destroy(s);
        std::ofstream(root / "stages" / "007_ok.svg")
            << R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="20"><rect width="10" height="20"/></svg>)";
        // The name and extension are right and only the bytes are wrong, so this file is found and
        // then fails at decoding.
        std::ofstream(root / "stages" / "008.png") << "not a png";
        std::ofstream(root / "gifanimation" / "007_Before.json")
            << R"({ "name": "Steam", "components": [ { "type": "ResourcesTestWisp" } ] })";
        std::ofstream(root / "gifanimation" / "008_Before.json") << R"({ "name": )";
        std::ofstream(dir / "outside.png") << "x";
        // This outlives the test, since TearDown only deletes the folder. When tests share a
        // process, the same name is registered again for each of them.
        engine::ComponentRegistry::Shared().Register<Wisp>("ResourcesTestWisp");
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir, root;
};

TEST_F(ResourcesTest, LoadsPicturesAndTemplatesByPathWithoutExtension) {
    Resources resources(root);
    auto png = resources.LoadTexture("stages/007");
    ASSERT_TRUE(png.ok()) << png.error();
    ASSERT_TRUE(png->has_value());
    EXPECT_EQ((*png)->Width(), 4);
    auto svg = resources.LoadTexture("stages/007_ok");
    ASSERT_TRUE(svg.ok() && svg->has_value()) << svg.error();
    EXPECT_EQ((*svg)->Height(), 20);
    EXPECT_TRUE(**resources.LoadTexture("stages/007") == **png) << "a second load shares the first";

    auto anim = resources.LoadTemplate("gifanimation/007_Before");
    ASSERT_TRUE(anim.ok() && anim->has_value()) << anim.error();
    EXPECT_EQ((**anim)->Root().name, "Steam");
}

TEST_F(ResourcesTest, AnswersNoneForNothingAndAnErrorForTheWrongKind) {
    Resources resources(root);
    struct Case {
        const char* path;
        bool texture;
        const char* error;
    };  // error "" means none
    // For example, "stages/007" with texture false goes to LoadTemplate, finds 007.png and must
    // fail as the wrong kind, whereas "stages/1000" matches no file and counts as a success with
    // nothing in it.
    const Case cases[] = {
        {"stages/1000", true, ""},
        {"gifanimation/007_After", false, ""},
        {"gifanimation/007_Before", true, "is an object template, not a picture"},
        {"stages/007", false, "is a picture, not an object template"},
        {"stages/008", true, "does not decode"},
        {"gifanimation/008_Before", false, "not valid JSON"},
        {"../outside", true, "climbs out"},
        {"/etc/passwd", true, "absolute"},
        {"", false, "empty path"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // ok, found, error
        auto load = [&]() -> std::tuple<bool, bool, std::string> {
            if (c.texture) {
                auto r = resources.LoadTexture(c.path);
                return {r.ok(), r.ok() && r->has_value(), r.error()};
            }
            auto r = resources.LoadTemplate(c.path);
            return {r.ok(), r.ok() && r->has_value(), r.error()};
        };
        const auto [ok, found, error] = load();
        if (*c.error == '\0') {
            EXPECT_TRUE(ok) << error;
            EXPECT_FALSE(found);
        } else {
            ASSERT_FALSE(ok);
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}

TEST_F(ResourcesTest, PlacesACopyOfATemplateUnderAParent) {
    engine::Engine eng;
    engine::SceneObject& gifParent = eng.ActiveScene().CreateObject("GifParent");
    Resources resources(root);
    auto placed = resources.Instantiate("gifanimation/007_Before", gifParent);
    ASSERT_TRUE(placed.ok() && placed->has_value()) << placed.error();
    EXPECT_EQ((**placed)->Parent(), &gifParent);
    EXPECT_NE((**placed)->GetComponent<Wisp>(), nullptr);

    auto none = resources.Instantiate("gifanimation/007_After", gifParent);
    ASSERT_TRUE(none.ok());
    EXPECT_FALSE(none->has_value());
    EXPECT_FALSE(resources.Instantiate("stages/007", gifParent).ok()) << "a picture is no template";
    // The one child is the copy placed first, so neither the missing template nor the picture left
    // a half-made object behind.
    EXPECT_EQ(gifParent.ChildCount(), 1u);
}

}  // namespace
