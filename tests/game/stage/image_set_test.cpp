// Picture sets: paths by stage id, the switch between stages and to the solved state.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>
#include <vector>

#include "engine/render/font_library.h"
#include "engine/render/render_system.h"
#include "game/stage/path_generator.h"
#include "tests/game/scenes/game_test_world.h"

namespace {

using game::stage::PathGenerator;

TEST(PathGenerator, PadsTheIdToThreeDigits) {
    struct Case {
        int id;
        const char* before;
        const char* after;
        const char* gif;
    };
    for (const Case c : {Case{7, "stages/007", "stages/007_ok", "gifanimation/007_Before"},
                         Case{123, "stages/123", "stages/123_ok", "gifanimation/123_Before"},
                         Case{1000, "stages/1000", "stages/1000_ok", "gifanimation/1000_Before"}}) {
        EXPECT_EQ(PathGenerator::GetPathOfMainSpritesBefore(c.id), c.before);
        EXPECT_EQ(PathGenerator::GetPathOfMainSpritesAfter(c.id), c.after);
        EXPECT_EQ(PathGenerator::GetPathOfGifBefore(c.id), c.gif);
    }
    EXPECT_EQ(PathGenerator::GetPathOfGifAfter(7), "gifanimation/007_After");
    EXPECT_EQ(PathGenerator::GetPathOfMainSpritesBeforeFromAssets(7), "Assets/Resources/stages/007");
}

TEST(ImageSet, MovingToAStageWithoutAnimationLeavesNoCopyBehind) {
    game_test::World world;
    ASSERT_TRUE(world.Ok());
    auto& m = world.StartGame();
    game::stage::ImageSet& set = *m.CurrentImageSet();
    ASSERT_EQ(set.Id, 1);
    engine::Handle<engine::SceneObject> before = set._gifAniBefore;
    ASSERT_TRUE(before.Get());
    EXPECT_TRUE(before->IsActiveSelf());  // shown by default
    EXPECT_FALSE(set._gifAniAfter.Get());
    m.Init(4);  // stage 78, no animation
    world.Engine().Step();
    EXPECT_EQ(set.Id, 78);
    EXPECT_FALSE(before.Get());
    EXPECT_FALSE(set._gifAniBefore.Get());
    EXPECT_TRUE(set.imgBefore->HasSprite());
    EXPECT_TRUE(set.imgAfter->HasSprite());
}

TEST(ImageSet, TheSolvedStateShowsTheAfterPictureAndHidesTheBeforeAnimation) {
    game_test::World world;
    ASSERT_TRUE(world.Ok());
    auto& m = world.StartGame();
    game::stage::ImageSet& set = *m.CurrentImageSet();
    set.SetImageAfter();
    EXPECT_TRUE(set.imgAfter->Owner().IsActiveSelf());
    EXPECT_FALSE(set.imgBefore->Owner().IsActiveSelf());
    EXPECT_FALSE(set._gifAniBefore->IsActiveSelf());
    EXPECT_TRUE(set.telopAfter->IsActiveSelf());
    EXPECT_FALSE(set.telopBefore->IsActiveSelf());
    EXPECT_FALSE(set._navigation->IsActiveSelf());
}

TEST(ImageSet, TheAnswerAreaIsTransparentAndTheAnswerLineWaitsForTheHint) {
    game_test::World world;
    ASSERT_TRUE(world.Ok());
    auto& m = world.StartGame();
    game::stage::ImageSet& set = *m.CurrentImageSet();
    EXPECT_EQ(set._successArea->GetColor(), engine::ui::Color::Clear());
    EXPECT_TRUE(set._successArea->Owner().IsActiveSelf());
    EXPECT_FALSE(set._answerLine->Owner().IsActiveSelf());
    set.ShowAnswerLine();
    EXPECT_TRUE(set._answerLine->Owner().IsActiveSelf());
    set._answerLine = {};  // a stage without a line
    set.ShowAnswerLine();  // nothing to show, nothing breaks
}

}  // namespace

namespace card_shape {

// The card's four corners (60 units square each, border and rounded face) as drawn now, at half size.
std::vector<std::uint32_t> CardCorners(cairo_surface_t* frame) {
    cairo_surface_flush(frame);
    const unsigned char* data = cairo_image_surface_get_data(frame);
    const int stride = cairo_image_surface_get_stride(frame);
    std::vector<std::uint32_t> out;
    for (const float cx : {20.0f, 1000.0f})
        for (const float cy : {600.0f, 1580.0f})
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 30; ++x) {
                    const int px = static_cast<int>(cx / 2) + x,
                              py = static_cast<int>((1920 - cy - 60) / 2) + y;
                    out.push_back(reinterpret_cast<const std::uint32_t*>(data + py * stride)[px]);
                }
    return out;
}

// How many corner pixels differ by more than a shade between two drawings.
int Differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (int shift : {0, 8, 16})
            if (std::abs(static_cast<int>((a[i] >> shift) & 0xFF) -
                         static_cast<int>((b[i] >> shift) & 0xFF)) > 24) {
                ++n;
                break;
            }
    return n;
}

// Stages 1 and 3 show an animated picture on a backdrop before they are solved and a still one
// after: the card keeps its shape, rounded inner corners and all, through the change.
TEST(ImageSet, TheCardLooksTheSameBeforeAndAfterAnAnimatedStageIsSolved) {
    for (const int cleared : {0, 2}) {
        SCOPED_TRACE(cleared + 1);
        game_test::World world({.clearedLevel = cleared});
        ASSERT_TRUE(world.Ok());
        engine::render::FontLibrary fonts;
        auto& render = engine::Service<engine::render::RenderSystem>::Emplace(fonts, 540, 960);
        render.Attach(world.Engine());
        auto& m = world.StartGame();
        ASSERT_TRUE(m.CurrentImageSet()->_gifParent.Get());
        world.Engine().StepFrames(5);
        const auto before = CardCorners(render.GetRenderer().Frame());
        world.DrawAnswer();
        ASSERT_TRUE(m.isSucceeded);
        world.Engine().StepSeconds(1.2);
        world.DismissPopUps();            // level 3 offers a pen skin
        world.Engine().StepSeconds(1.5);  // the crackers have settled
        const auto after = CardCorners(render.GetRenderer().Frame());
        EXPECT_EQ(Differing(before, after), 0);
        render.Detach();
        engine::Service<engine::render::RenderSystem>::Uninstall();
    }
}

}  // namespace card_shape
