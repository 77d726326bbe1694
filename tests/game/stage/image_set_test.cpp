// Picture sets: paths by stage id, the switch between stages and to the solved state.
#include <gtest/gtest.h>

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
