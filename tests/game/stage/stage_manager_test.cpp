// The stage controller in the real game scene, driven by real pointer strokes.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/log.h"
#include "game/presentation/stage_flip.h"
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

// The level-4 marker is the hint button's: it goes whenever the button goes, and never reaches level 5.
TEST(StageManager, TheFreeMarkerGoesWithTheHintButton) {
    game_test::World world({.clearedLevel = 3});
    ASSERT_TRUE(world.Ok());
    StageManager& m = world.StartGame();
    ASSERT_TRUE(Active(m._hintBtnHead));
    m._btnHint->_btnHint->Click();  // the free hint: the button hides
    EXPECT_FALSE(Active(m._btnHint));
    EXPECT_FALSE(Active(m._hintBtnHead));
    m.Init(4);
    ASSERT_TRUE(Active(m._hintBtnHead));
    world.DrawAnswer();
    ASSERT_TRUE(m.isSucceeded);
    EXPECT_FALSE(Active(m._hintBtnHead));
    ASSERT_TRUE(world.Until([&] { return Active(m._btnNext); }, 3));
    const auto p = m._btnNext->Rect().Position();
    world.Pointer().Tap({p.x, p.y});
    ASSERT_TRUE(world.Until([&] { return m._currentLevel == 5 && !m.isSucceeded; }, 60));
    for (int f = 0; f < 120; ++f) {  // the page turn into level 5
        ASSERT_FALSE(Active(m._hintBtnHead)) << "frame " << f;
        world.Engine().Step();
    }
    EXPECT_TRUE(Active(m._btnHint));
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

namespace moving_on {

// A recording of the move from level 1 to level 2: Next tapped (press and release a frame apart),
// then a second press on Next ten frames later, released at `release` frames after the tap. The
// result is what the replay of that recording leaves: the balance and the stage_start lines.
struct MoveOn {
    int coins = 0;
    std::size_t level2Starts = 0;
    int turnEndFrame = -1;  // first frame after the tap with the page turn over
};

MoveOn PlayMoveOn(int release, int frames = 400) {
    game_test::World world;
    MoveOn out;
    if (!world.Ok()) return out;
    engine::LogCapture log;
    StageManager& m = world.StartGame();
    world.DrawAnswer();
    world.Until([&] { return Active(m._btnNext); }, 3);
    auto& events = world.Ui().Events();
    const auto at =
        world.Ui().WorldToScreen({m._btnNext->Rect().Position().x, m._btnNext->Rect().Position().y});
    auto push = [&](engine::ui::PointerAction a) {
        events.Push({.action = a, .pointerId = 0, .position = at, .scrollDelta = {}});
    };
    auto* flip = world.Engine().FindObjectOfType<game::presentation::StageFlip>(true);
    bool turned = false;
    for (int f = 0; f < frames; ++f) {
        if (f == 0) push(engine::ui::PointerAction::Down);
        if (f == 1) push(engine::ui::PointerAction::Up);
        if (f == 10) push(engine::ui::PointerAction::Down);
        if (f == release) push(engine::ui::PointerAction::Up);
        world.Engine().Step();
        if (flip && flip->isFlipping) turned = true;
        if (turned && out.turnEndFrame < 0 && !flip->isFlipping) out.turnEndFrame = f;
    }
    out.coins = game::values::TotalCoin::Value();
    out.level2Starts = log.Count("stage_start ->  (Key = stage_level, Value = 2 )");
    return out;
}

TEST(StageManager, APressDuringTheMoveOnNeitherPaysNorStartsTheLevelTwice) {
    const MoveOn probe = PlayMoveOn(-1);
    ASSERT_EQ(probe.coins, 10);
    ASSERT_EQ(probe.level2Starts, 1u);
    ASSERT_GT(probe.turnEndFrame, 100) << "the flight, the pause after it and the turn take seconds";
    // Every release frame from the second press to a few frames past the end of the turn.
    for (int release = 11; release <= probe.turnEndFrame + 3; ++release) {
        const MoveOn r = PlayMoveOn(release, probe.turnEndFrame + 10);
        EXPECT_EQ(r.coins, 10) << "released " << release << " frames after the tap";
        EXPECT_EQ(r.level2Starts, 1u) << "released " << release << " frames after the tap";
    }
}

TEST(StageManager, ThePageTurnTakesTapsAndStrokesUntilItIsOver) {
    game_test::World world;
    ASSERT_TRUE(world.Ok());
    engine::LogCapture log;
    StageManager& m = world.StartGame();
    world.DrawAnswer();
    world.Until([&] { return Active(m._btnNext); }, 3);
    const auto p = m._btnNext->Rect().Position();
    world.Pointer().Tap({p.x, p.y});
    auto* flip = world.Engine().FindObjectOfType<game::presentation::StageFlip>(true);
    ASSERT_TRUE(flip);
    // Level 2 is set up beneath the captured page while the page is still turning.
    ASSERT_TRUE(world.Until([&] { return m._currentLevel == 2 && !m.isSucceeded; }, 5));
    ASSERT_TRUE(flip->isFlipping);
    world.DrawAnswer();
    const auto h = m._btnHint->_btnHint->Rect().Position();
    world.Pointer().Tap({h.x, h.y});
    ASSERT_TRUE(flip->isFlipping) << "the stroke and the tap fell within the turn";
    ASSERT_TRUE(world.Until([&] { return !flip->isFlipping; }, 5));
    EXPECT_FALSE(m.isSucceeded);
    EXPECT_EQ(log.Count("stage_draw"), 1u) << "only level 1's stroke reached the stage";
    EXPECT_FALSE(Active(m.CurrentImageSet()->_answerLine));
    EXPECT_TRUE(Active(m._btnHint));
    // After the turn the same stroke plays as usual.
    world.DrawAnswer();
    EXPECT_TRUE(m.isSucceeded);
}

// The turning page is clipped below the top bar, so the day, coins, hint and gift bar there are the
// next level's all through the turn, and it covers the whole card.
TEST(StageManager, ThePageTurnLeavesTheTopBarToTheNextLevel) {
    game_test::World world;
    ASSERT_TRUE(world.Ok());
    world.StartGame();
    auto bottom = [&](const char* name) {
        float y = 1e9f;
        for (const auto& c :
             world.Engine().FindObject(name, true)->GetComponent<engine::ui::UiRect>()->WorldCorners())
            y = std::min(y, c.y);
        return y;
    };
    auto top = [&](const char* name) {
        float y = -1e9f;
        for (const auto& c :
             world.Engine().FindObject(name, true)->GetComponent<engine::ui::UiRect>()->WorldCorners())
            y = std::max(y, c.y);
        return y;
    };
    const float pageTop = top("PageArea");
    for (const char* name : {"DayText", "TotalCoinText", "CoinIcon", "HintBtn", "PresentProgress"})
        EXPECT_GE(bottom(name), pageTop) << name;
    EXPECT_GE(pageTop, top("Card"));
}

}  // namespace moving_on
