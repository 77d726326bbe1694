// Content pictures as every screen loads them: a picture that is there comes back whole; one that
// is not, or is no picture, leaves a plain box and one warning that names the path asked for.
#include "game/common/ui_parts.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/core/service.h"

namespace game::common {
namespace ui_parts_test {

namespace fs = std::filesystem;

// A content folder of one picture and one object template, removed with the fixture.
class ContentPictures : public ::testing::Test {
protected:
    ContentPictures() {
        fs::create_directories(_dir / "panel");
        std::ofstream(_dir / "panel" / "dot.svg")
            << R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="16"><rect width="24" height="16"/></svg>)";
        std::ofstream(_dir / "panel" / "layout.json") << "{}";
        _resources.emplace(std::make_unique<engine::assets::Resources>(_dir));
    }
    ~ContentPictures() override {
        _resources.reset();
        fs::remove_all(_dir);
    }

    const fs::path _dir = fs::temp_directory_path() / ("drawfix-kit-" + std::to_string(::getpid()));
    std::optional<engine::ScopedService<engine::assets::Resources>> _resources;
};

TEST_F(ContentPictures, APictureThatIsThereLoadsWithoutAWord) {
    engine::LogCapture log;
    auto picture = Picture("panel/dot");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Width(), 24);
    EXPECT_EQ(picture->Height(), 16);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ContentPictures, APictureThatDoesNotLoadIsOneWarningNamingItsPath) {
    struct Case {
        const char* path;
        const char* why;  // what the warning adds to the path
    };
    for (const Case c : {Case{"panel/absent", "missing"}, Case{"panel/layout", "does not load"},
                         Case{"../outside", "does not load"}}) {
        SCOPED_TRACE(c.path);
        engine::LogCapture log;
        EXPECT_EQ(Picture(c.path), nullptr);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Warning);
        EXPECT_EQ(log.Count(std::string("'") + c.path + "'"), 1u);
        EXPECT_TRUE(log.Contains(c.why)) << log.Lines()[0].text;
    }
}

TEST(ContentPicturesWithoutResources, LeaveAPlainBoxAndSayNothing) {
    ASSERT_EQ(engine::Service<engine::assets::Resources>::TryGet(), nullptr);
    engine::LogCapture log;
    EXPECT_EQ(Picture("panel/dot"), nullptr);
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace ui_parts_test
}  // namespace game::common
