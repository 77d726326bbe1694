// The stage controller in the real game scene, driven by real pointer strokes.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/progression/total_coin_observer.h"
#include "game/services/remote_config_data_store.h"
#include "game/values/player_values.h"
#include "tests/game/scenes/game_test_world.h"

namespace {

using game::stage::StageManager;

bool Active(const engine::Handle<engine::SceneObject>& o) {
    return o.Get() && o->IsActiveInHierarchy();
}
template <class C>
bool Active(const engine::Handle<C>& c) {
    return c.Get() && c->Owner().IsActiveInHierarchy();
}

TEST(StageManager, FirstStartPlaysLevelOneWithStageOne) {
    game_test::World world;
    ASSERT_TRUE(world.Ok());
    StageManager& m = world.StartGame();
    EXPECT_EQ(m._currentLevel, 1);
    EXPECT_EQ(m.stageId, 1);
    EXPECT_FALSE(Active(m._btnNext));
    EXPECT_TRUE(Active(m._btnHint));
    EXPECT_FALSE(Active(m._hintBtnHead));
    EXPECT_EQ(m._dayText->Text(), "第1天");
    EXPECT_EQ(m._addCoinText->Text(), "+ 10");
    EXPECT_TRUE(Active(m.CurrentImageSet()->_navigation));  // level 1 is within the catalogue
}

TEST(StageManager, LevelFourShowsTheHintMarkerAndIsTheLastFreeHint) {
    game_test::World world({.clearedLevel = 3});
    ASSERT_TRUE(world.Ok());
    StageManager& m = world.StartGame();
    EXPECT_EQ(m._currentLevel, 4);
    EXPECT_EQ(m.stageId, 78);
    EXPECT_TRUE(Active(m._hintBtnHead));
    m._btnHint->_btnHint->Click();
    EXPECT_TRUE(Active(m.CurrentImageSet()->_answerLine));
    EXPECT_FALSE(Active(m._btnHint));
}

TEST(StageManager, FromLevelFiveTheHintNeedsAGrantedRewardedVideo) {
    game_test::World world({.clearedLevel = 4});
    ASSERT_TRUE(world.Ok());
    StageManager& m = world.StartGame();
    ASSERT_EQ(m._currentLevel, 5);
    world.Engine().StepSeconds(1.5);  // the SDK starts and preloads a rewarded video
    m._btnHint->_btnHint->Click();
    world.Engine().StepFrames(2);
    EXPECT_FALSE(Active(m.CurrentImageSet()->_answerLine));
    EXPECT_TRUE(Active(m._btnHint));
    EXPECT_TRUE(world.Until([&] { return Active(m.CurrentImageSet()->_answerLine); }, 10));
    EXPECT_FALSE(Active(m._btnHint));
}

TEST(StageManager, ARewardedVideoThatIsNotGrantedLeavesTheHint) {
    game_test::World world({.ads = {.fillRate = 0}, .clearedLevel = 4});
    ASSERT_TRUE(world.Ok());
    StageManager& m = world.StartGame();
    world.Engine().StepSeconds(1.5);
    m._btnHint->_btnHint->Click();
    world.Engine().StepSeconds(5);
    EXPECT_FALSE(Active(m.CurrentImageSet()->_answerLine));
    EXPECT_TRUE(Active(m._btnHint));
}

TEST(StageManager, TheSecondAndLaterWrongStrokesShakeTheHintButton) {
    game_test::World world;
    ASSERT_TRUE(world.Ok());
    StageManager& m = world.StartGame();
    auto* animator = m._btnHint->_animator.Get();
    world.DrawWrong();
    EXPECT_EQ(m._wrongCount, 1);
    EXPECT_EQ(animator->CurrentStateName(), "Normal");
    world.DrawWrong();
    EXPECT_EQ(m._wrongCount, 2);
    EXPECT_EQ(animator->CurrentStateName(), "Shake");
    world.Engine().StepSeconds(1);  // the shake settles back
    EXPECT_EQ(animator->CurrentStateName(), "Normal");
    world.DrawWrong();
    EXPECT_EQ(animator->CurrentStateName(), "Shake");
    EXPECT_FALSE(m.isSucceeded);
}

TEST(StageManager, SuccessRunsTheSequenceAndAStrokeBeforeNextIsIgnored) {
    game_test::World world;
    ASSERT_TRUE(world.Ok());
    engine::LogCapture log;
    StageManager& m = world.StartGame();
    world.DrawAnswer();
    ASSERT_TRUE(m.isSucceeded);
    EXPECT_EQ(m._currentLevel, 2);
    EXPECT_EQ(game::values::ClearedStageLevel::Value(), 1);
    EXPECT_TRUE(Active(m.CurrentImageSet()->imgAfter));
    EXPECT_FALSE(Active(m.CurrentImageSet()->imgBefore));
    EXPECT_FALSE(Active(m._btnHint));
    EXPECT_TRUE(m._crackers[0]->IsAlive());
    EXPECT_TRUE(log.Contains("level_end: {level: 1, stage_id: 1, stage_name: ImageSet"));
    world.Engine().StepSeconds(0.9);
    EXPECT_FALSE(Active(m._btnNext));
    world.Engine().StepSeconds(0.2);
    EXPECT_TRUE(Active(m._btnNext));

    world.DrawWrong();
    EXPECT_EQ(m._wrongCount, 0);
    EXPECT_EQ(log.Count("stage_draw"), 1u);
}

TEST(StageManager, NextPaysTenCoinsAndMovesOnWithoutAnInterstitialBeforeLevelFour) {
    game_test::World world;
    ASSERT_TRUE(world.Ok());
    engine::LogCapture log;
    StageManager& m = world.StartGame();
    world.DrawAnswer();
    ASSERT_TRUE(world.Next());
    EXPECT_EQ(m._currentLevel, 2);
    EXPECT_EQ(m.stageId, 2);
    EXPECT_EQ(game::values::TotalCoin::Value(), 10);
    EXPECT_EQ(m._totalCoinText->Text(), "10");
    EXPECT_EQ(log.Count("PlayInterstitialAd") + log.Count("can't show iv"), 0u);
}

TEST(StageManager, TheMoveIntoLevelFourAsksForAnInterstitial) {
    game_test::World world({.clearedLevel = 2});
    ASSERT_TRUE(world.Ok());
    engine::LogCapture log;
    StageManager& m = world.StartGame();
    ASSERT_EQ(m._currentLevel, 3);
    world.DrawAnswer();
    ASSERT_TRUE(world.Next());
    EXPECT_EQ(m._currentLevel, 4);
    // Asked for: the pacing answers (shown or refused) either way.
    EXPECT_EQ(log.Count("PlayInterstitialAd") + log.Count("can't show iv"), 1u);
}

TEST(StageManager, ReplayingAClearedLevelKeepsTheClearedLevelAndPlaysOnFromThere) {
    game_test::World world({.clearedLevel = 6});
    ASSERT_TRUE(world.Ok());
    StageManager& m = world.StartGame();
    m._stageList->Tap(1);  // the album's second day
    EXPECT_EQ(m._currentLevel, 2);
    EXPECT_EQ(m.stageId, 2);
    world.DrawAnswer();
    ASSERT_TRUE(m.isSucceeded);
    EXPECT_EQ(game::values::ClearedStageLevel::Value(), 6);
    ASSERT_TRUE(world.Next());
    EXPECT_EQ(m._currentLevel, 3);
}

TEST(StageManager, TheRatingRequestComesWithNextAtClearedLevelFour) {
    game_test::World world({.clearedLevel = 3});
    ASSERT_TRUE(world.Ok());
    StageManager& m = world.StartGame();
    world.DrawAnswer();
    world.Engine().StepSeconds(1.1);
    EXPECT_EQ(m._ratingPanel->ShowCalls(), 1);
    EXPECT_TRUE(m._ratingPanel->WasShown());
}

// The catalogue grows as stages are made, so these cases follow from whatever it holds; an id
// that no stage will ever have (99999) stands for one the catalogue lacks.
TEST(StageManager, LevelsWalkTheIdListAndFallBackToTheCatalogue) {
    game_test::World world;
    ASSERT_TRUE(world.Ok());
    StageManager& m = world.StartGame();
    const auto& entries = m.ImageSetModelList();
    const int count = static_cast<int>(entries.size());
    ASSERT_GE(count, 12);
    auto has = [&](int id) {
        for (const auto& e : entries)
            if (e.Id == id) return true;
        return false;
    };
    auto entry = [&](int level) { return entries[static_cast<std::size_t>(((level - 1) % count + count) % count)].Id; };
    struct Case {
        int level, stage;
    };
    // The default list: level 198 starts it again; its last id, 44, may not have a stage yet.
    for (const Case c : {Case{1, 1}, {4, 78}, {12, 39}, {197, has(44) ? 44 : entry(197)}, {198, 1}})
        EXPECT_EQ(m.GetStageIdFromLevel(c.level), c.stage) << "level " << c.level;
    // No caller passes a level below 1; one that did still gets a stage of the list, not a crash.
    EXPECT_EQ(m.GetStageIdFromLevel(0), has(44) ? 44 : entry(0));
    EXPECT_EQ(m.GetStageIdFromLevel(-196), 1);

    auto& ids = game::services::RemoteConfigDataStore::Instance()->StageIdList.Value;
    ids = {1, 78, 99999, 2};
    for (const Case c : {Case{1, 1}, {3, entry(3)}, {4, 2}, {7, entry(7)}, {8, 2}})
        EXPECT_EQ(m.GetStageIdFromLevel(c.level), c.stage) << "level " << c.level;
    m.Init(count + 1);
    EXPECT_FALSE(Active(m.CurrentImageSet()->_navigation));  // beyond the catalogue size
}

TEST(StageManager, ALevelWhoseIdHasNoEntryWarnsOnceWithTheStageShownInstead) {
    game_test::World world;
    ASSERT_TRUE(world.Ok());
    StageManager& m = world.StartGame();
    game::services::RemoteConfigDataStore::Instance()->StageIdList.Value = {39, 99999};
    const int shown = m.ImageSetModelList()[1].Id;  // entry (2 - 1) mod the catalogue's size
    engine::LogCapture log;
    m.Init(1);  // stage 39, in the catalogue
    m.Init(2);  // 99999 is not
    std::vector<std::string> warnings;
    for (const auto& line : log.Lines())
        if (line.level == engine::LogLevel::Warning && line.text.find("level") != std::string::npos)
            warnings.push_back(line.text);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("level 2 asks for stage 99999"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("showing stage " + std::to_string(shown)), std::string::npos) << warnings[0];
    EXPECT_EQ(m.stageId, shown);
}

}  // namespace
