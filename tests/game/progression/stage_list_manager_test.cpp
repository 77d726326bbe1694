/*
 * Plays the album of days inside the whole game, opening and closing it with taps and finding its
 * cells by day index. The tests start the game with a number of cleared levels, open the album and
 * let a few frames pass, because cells and pictures are filled in as frames run. They then compare
 * each cell's lock, check mark, picture and title with the stored progress. Day indexes count from
 * 0 while levels count from 1, so cell 3 is level 4. The last tests cover the length of the list
 * and the drawing of a scrolling album.
 */
#include "game/progression/stage_list_manager.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/render/font_library.h"
#include "engine/render/render_system.h"
#include "game/services/remote_config_data_store.h"
#include "game/values/player_values.h"
#include "tests/engine/render/golden.h"
#include "tests/game/scenes/game_test_world.h"

namespace game::progression {
namespace {

namespace ui = engine::ui;

// Built with Album a{world}, which leaves album to its default initialiser. That reads world, so
// world must stay declared first.
struct Album {
    game_test::World& world;
    StageListManager& album = *world.Manager()._stageList.Get();

    InfiniteVerticalGridScroll& Grid() { return *album._stageList.Get(); }
    // Goes through the pointer like a player's finger, so a disabled button is tested as it would
    // be met on screen.
    void TapAt(const ui::UiRect& rect) {
        const ui::Vec3 p = rect.Position();
        world.Pointer().Tap({p.x, p.y});
    }
    void Open() {
        TapAt(album._stageListOpenBtn->Rect());
        world.Engine().StepFrames(2);
    }
    // Looks a cell up by its day, because the grid holds items only for the days in view. The
    // result is null for a day outside the view, and is best fetched anew after a scroll.
    GridItem* Cell(int index) {
        for (ui::UiRect* item : Grid().CurrentItems()) {
            auto* cell = item->Owner().GetComponent<GridItem>();
            if (cell && cell->Index == index) return cell;
        }
        return nullptr;
    }
};

TEST(Album, DaysUpToTheNextLevelAreOpenAndTheRestLocked) {
    for (int cleared : {0, 5}) {
        SCOPED_TRACE(cleared);
        game_test::World world({.clearedLevel = cleared});
        ASSERT_TRUE(world.Ok());
        world.StartGame();
        Album a{world};
        EXPECT_FALSE(a.album.IsShown());
        a.Open();
        ASSERT_TRUE(a.album.IsShown());
        // endViewIndex is one past the last day in view, so 12 or more means that cells 0 to 11
        // exist.
        ASSERT_GE(a.Grid().endViewIndex, 12);
        // With 5 cleared, days 0 to 4 are open and checked, day 5 is open without a check, and 6
        // to 11 are locked. With none cleared only day 0 is open.
        for (int i = 0; i < 12; ++i) {
            GridItem* cell = a.Cell(i);
            ASSERT_NE(cell, nullptr) << i;
            EXPECT_EQ(cell->IsLocked(), i > cleared) << i;
            EXPECT_EQ(cell->_lock->IsActiveSelf(), i > cleared) << i;
            EXPECT_EQ(cell->GetButton()->IsInteractable(), i <= cleared) << i;
            EXPECT_EQ(cell->IsChecked(), i < cleared) << i;
            EXPECT_EQ(cell->_title->Text(), "第" + std::to_string(i + 1) + "天");
        }
    }
}

// A cleared day shows its own solved picture, small, and a check mark; the next day its plain frame;
// a locked day the lock over the dimmed cell and a light title. Each stage's picture is drawn once
// and shared, however often the cells come and go.
TEST(Album, ClearedDaysShowTheirSolvedPictureAndACheckMark) {
    game_test::World world({.clearedLevel = 5});
    ASSERT_TRUE(world.Ok());
    world.StartGame();
    Album a{world};
    AlbumThumbnails& thumbnails = *a.album._thumbnails.Get();
    EXPECT_EQ(thumbnails.MadeCount(), 0u) << "nothing is drawn before the album opens";
    a.Open();
    world.Engine().StepFrames(8);  // one thumbnail a frame
    // Collects texture addresses: five different ones prove that no two days share a picture.
    std::set<const engine::render::Texture*> pictures;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        GridItem* cell = a.Cell(i);
        ASSERT_NE(cell, nullptr);
        EXPECT_TRUE(cell->_check->IsActiveSelf());
        ASSERT_TRUE(cell->_picture->Owner().IsActiveSelf());
        const auto& texture = cell->_picture->GetSprite().texture;
        ASSERT_TRUE(texture && texture->IsValid());
        // The thumbnail must be a finished bitmap at its own small size, not the stage's vector
        // drawing.
        EXPECT_FALSE(texture->IsVector());
        EXPECT_EQ(texture->Width(), 230);
        EXPECT_EQ(texture->Height(), 150);
        pictures.insert(texture.get());
    }
    EXPECT_EQ(pictures.size(), 5u) << "each day its own stage's picture";
    GridItem& next = *a.Cell(5);
    EXPECT_FALSE(next._check->IsActiveSelf());
    EXPECT_FALSE(next._picture->Owner().IsActiveSelf());
    EXPECT_EQ(next._title->GetColor(), next.titleColor);
    GridItem& locked = *a.Cell(6);
    EXPECT_TRUE(locked._lock->IsActiveSelf());
    EXPECT_FALSE(locked._picture->Owner().IsActiveSelf());
    EXPECT_EQ(locked._title->GetColor(), locked.lockedTitleColor);

    // Scrolled away and back, closed and opened again: nothing is drawn anew.
    const std::size_t made = thumbnails.MadeCount();
    const auto* first = a.Cell(0)->_picture->GetSprite().texture.get();
    ui::UiRect& content = *a.Grid().content.Get();
    // Twenty steps of 80 units move the content 1600 away and twenty more bring it back, so the
    // first cells leave the view and return. Only five days are cleared, so no new picture is due
    // on the way.
    for (int i = 0; i < 40; ++i) {
        content.SetAnchoredPosition(content.AnchoredPosition() + ui::Vec2{0, i < 20 ? 80.0f : -80.0f});
        world.Engine().Step();
    }
    a.TapAt(a.album._stageListCloseBtn->Rect());
    world.Engine().StepFrames(2);
    a.Open();
    world.Engine().StepFrames(2);
    EXPECT_EQ(thumbnails.MadeCount(), made);
    ASSERT_NE(a.Cell(0), nullptr);
    // The same address as before shows that the cell was given the kept texture, not an equal
    // copy.
    EXPECT_EQ(a.Cell(0)->_picture->GetSprite().texture.get(), first);
}

TEST(Album, TappingADayHidesTheAlbumAndReplaysThatLevel) {
    game_test::World world({.clearedLevel = 5});
    ASSERT_TRUE(world.Ok());
    world.StartGame();
    ASSERT_EQ(world.Manager()._currentLevel, 6);
    Album a{world};
    std::vector<int> tapped;
    auto sub = a.album.OnClickOne().Subscribe([&](std::int32_t i) { tapped.push_back(i); });

    a.Open();
    // Cell 6 is level 7, one past the level now open.
    a.TapAt(*a.Cell(6)->Owner().GetComponent<ui::UiRect>());  // locked: nothing happens
    world.Engine().StepFrames(2);
    EXPECT_TRUE(tapped.empty());
    EXPECT_TRUE(a.album.IsShown());

    a.TapAt(*a.Cell(3)->Owner().GetComponent<ui::UiRect>());
    world.Engine().StepFrames(2);
    EXPECT_EQ(tapped, std::vector<int>{3});
    EXPECT_FALSE(a.album.IsShown());
    // Index 3 replays level 4, while the cleared count stays at 5: going back to an old day takes
    // no progress away.
    EXPECT_EQ(world.Manager()._currentLevel, 4);
    EXPECT_EQ(game::values::ClearedStageLevel::Value(), 5);
}

TEST(Album, ALevelClearedWhileClosedIsOpenWhenTheAlbumOpens) {
    game_test::World world;
    ASSERT_TRUE(world.Ok());
    world.StartGame();
    Album a{world};
    // The first opening creates the cells with day 1 locked. Opening again must therefore refresh
    // cells that already exist, not just fill new ones.
    a.Open();
    EXPECT_TRUE(a.Cell(1)->IsLocked());
    a.TapAt(a.album._stageListCloseBtn->Rect());
    world.Engine().StepFrames(2);
    ASSERT_FALSE(a.album.IsShown());
    world.DrawAnswer();
    ASSERT_EQ(game::values::ClearedStageLevel::Value(), 1);
    a.Open();
    EXPECT_FALSE(a.Cell(1)->IsLocked());
    EXPECT_TRUE(a.Cell(2)->IsLocked());
}

TEST(Album, TheCellCountFollowsTheRemoteStageList) {
    game_test::World world;
    ASSERT_TRUE(world.Ok());
    world.StartGame();
    Album a{world};
    EXPECT_EQ(a.Grid().MaxCount, 197);
    auto* store = game::services::RemoteConfigDataStore::Instance();
    // Shrinks the list in place; the grid learns of it only when SetMaxCount runs, which is a task
    // and needs the step that follows.
    store->StageIdList.Value.resize(40);
    a.album.StartTask(a.album.SetMaxCount());  // as a completed fetch does
    world.Engine().Step();
    EXPECT_EQ(a.Grid().MaxCount, 40);
    a.Open();
    // Fling to the end of the list and let it settle.
    for (int i = 0; i < 200; ++i) {
        ui::UiRect& content = *a.Grid().content.Get();
        content.SetAnchoredPosition(content.AnchoredPosition() + ui::Vec2{0, 60});
        world.Engine().Step();
    }
    // 200 steps of 60 units come to 12000, meant to overshoot the short list. The view must stop
    // with its exclusive end at 40, which makes 39 the last cell.
    EXPECT_EQ(a.Grid().endViewIndex, 40);
    ASSERT_NE(a.Cell(39), nullptr);
    EXPECT_EQ(a.Cell(40), nullptr);
}

TEST(Album, ScrollingDrawsTheSameFramesAsDrawingEachAfresh) {
    game_test::World world({.clearedLevel = 5});  // open and locked days, tinted and not
    ASSERT_TRUE(world.Ok());
    engine::render::FontLibrary fonts;
    // Half size: a scroll of 40 units is 20 whole pixels, which the renderer moves as pixels.
    auto& render = engine::Service<engine::render::RenderSystem>::Emplace(fonts, 540, 960);
    render.Attach(world.Engine());
    world.StartGame();
    Album a{world};
    a.Open();
    long long scrolled = 0;
    // Sixty frames scroll one way and thirty back, to cover pixels moved in both directions. The
    // comparison runs at frames 14, 29, 44, 59, 74 and 89, four on the way out and two on the way
    // back.
    for (int frame = 0; frame < 90; ++frame) {
        ui::UiRect& content = *a.Grid().content.Get();
        content.SetAnchoredPosition(content.AnchoredPosition() + ui::Vec2{0, frame < 60 ? 40.0f : -40.0f});
        world.Engine().Step();
        scrolled += render.GetRenderer().Stats().pixelsScrolled;
        if (frame % 15 != 14) continue;
        SCOPED_TRACE(frame);
        // A new renderer has no earlier frame to reuse, so it must draw the whole list; any stale
        // or misplaced strip in the scrolled frame then shows as a difference.
        engine::render::Renderer fresh(fonts, 540, 960);
        ASSERT_TRUE(fresh.Render(render.LastList()));
        EXPECT_TRUE(engine::render::testing::SameFrame(render.GetRenderer().Frame(), fresh.Frame(), 0));
    }
    // Without this check the test would also pass if each frame were simply redrawn in full.
    EXPECT_GT(scrolled, 0) << "the album's window was moved as pixels";
    render.Detach();
    engine::Service<engine::render::RenderSystem>::Uninstall();
}

}  // namespace
}  // namespace game::progression
