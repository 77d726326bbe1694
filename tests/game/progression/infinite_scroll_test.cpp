#include "game/progression/infinite_scroll.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "engine/ui/grid_layout.h"
#include "tests/engine/ui/ui_fixture.h"

namespace game::progression {
namespace {

namespace ui = engine::ui;
using engine::Handle;
using engine::SceneObject;

// A 300 x 600 window with a content of 100 x 100 cells, three to a row, hanging from its top
// edge; the one template makes plain boxes. Every cell the grid announces is recorded by index.
struct GridScrollTest : ui::testing::UiTest {
    SceneObject& canvas = MakeCanvas();
    ui::UiRect* view = nullptr;
    ui::UiRect* content = nullptr;
    InfiniteVerticalGridScroll* scroll = nullptr;
    std::map<int, Handle<ui::UiRect>> created;  // index -> the cell made for it last

    void Build(int maxCount, float viewHeight = 600) {
        view = &Box(canvas, "View", 0, 0, 300, viewHeight);
        view->Owner().SetActive(false);
        content = &Box(view->Owner(), "Content", 0, 0, 300, 0);
        content->SetAnchors({0, 1}, {0, 1});
        content->SetPivot({0, 1});
        content->SetAnchoredPosition({0, 0});
        auto& grid = content->Owner().AddComponent<ui::GridLayout>();
        grid.cellSize = {100, 100};
        grid.fitHeight = true;
        ui::UiRect& templ = Box(content->Owner(), "Cell", 0, 0, 100, 100);
        templ.Owner().AddComponent<ItemTemplate>().create = [](SceneObject& parent) -> SceneObject& {
            SceneObject& o = engine::CreateObject("copy", &parent);
            o.AddComponent<ui::UiRect>();
            return o;
        };
        scroll = &view->Owner().AddComponent<InfiniteVerticalGridScroll>();
        scroll->content = Handle<ui::UiRect>(content);
        scroll->horizontal = false;
        scroll->movementType = ui::ScrollView::Movement::Unrestricted;
        scroll->inertia = false;
        scroll->MaxCount = maxCount;
        scroll->initOnAwake = true;
        scroll->OnCreatedNewItem.push_back(
            [this](std::int32_t index, ui::UiRect& item) { created[index] = Handle<ui::UiRect>(item); });
        view->Owner().SetActive(true);
    }

    std::vector<int> LiveIndices() const {
        std::vector<int> out;
        for (const auto& [index, cell] : created)
            if (ui::UiRect* r = cell.Get(); r && !r->Owner().IsDestroyed()) out.push_back(index);
        return out;
    }
    void ScrollBy(float dy, int frames) {
        for (int i = 0; i < frames; ++i) {
            content->SetAnchoredPosition(content->AnchoredPosition() + ui::Vec2{0, dy});
            engine->Step();
        }
    }
    void ExpectWindowMatchesLiveCells() {
        const std::vector<int> live = LiveIndices();
        ASSERT_FALSE(live.empty());
        EXPECT_EQ(live.front(), scroll->startViewIndex);
        EXPECT_EQ(live.back() + 1, scroll->endViewIndex);
        EXPECT_EQ(static_cast<int>(live.size()), scroll->endViewIndex - scroll->startViewIndex);
        EXPECT_EQ(static_cast<int>(scroll->CurrentItems().size()),
                  scroll->endViewIndex - scroll->startViewIndex);
    }
};

TEST_F(GridScrollTest, FillsTheFirstScreenWithWholeRowsUpToMaxCount) {
    struct Case {
        int maxCount;
        float viewHeight;
        int cells;  // after Init and a few frames at rest
    };
    const Case cases[] = {
        {100, 600, 18},  // six rows exactly fill the view: no seventh (the comparison is strict)
        {100, 650, 21},  // half a row more needs a seventh
        {7, 600, 7},     // the third row holds only cell 6
        {0, 600, 0},     // nothing, ever
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxCount);
        created.clear();
        Build(c.maxCount, c.viewHeight);
        engine->StepFrames(5);
        EXPECT_EQ(static_cast<int>(LiveIndices().size()), c.cells);
        EXPECT_EQ(scroll->endViewIndex, c.cells);
        EXPECT_EQ(scroll->GetHorizontalhorizontalCount(), 3);
        if (c.maxCount == 7) {
            ui::UiRect* six = created.at(6).Get();
            ASSERT_NE(six, nullptr);
            EXPECT_FLOAT_EQ(six->AnchoredPosition().y, -300.0f);  // third row, first column
            EXPECT_FLOAT_EQ(six->AnchoredPosition().x, 0.0f);
        }
        view->Owner().Destroy();
        engine->Step();
    }
}

// The window skips frames while the engine rests: the list must not rest before it has filled
// its view, and must wake when its content is moved.
TEST_F(GridScrollTest, RestsOnlyOnceItsViewIsFilled) {
    Build(100);
    const auto runUntilRest = [&] {
        int frames = 0;
        do {
            engine->Step();
        } while (engine->RestSeconds() <= 1.0 / 60 && ++frames < 200);  // no frame to skip yet
        return frames;
    };
    EXPECT_LT(runUntilRest(), 200);
    EXPECT_EQ(static_cast<int>(LiveIndices().size()), 18);
    EXPECT_EQ(engine->RestSeconds(), engine::REST_FOREVER);
    content->SetAnchoredPosition(content->AnchoredPosition() + ui::Vec2{0, 250});
    EXPECT_EQ(engine->RestSeconds(), 0);
    EXPECT_LT(runUntilRest(), 200);
    ExpectWindowMatchesLiveCells();
    EXPECT_GT(scroll->endViewIndex, 18);
}

TEST_F(GridScrollTest, ScrollingDownMakesRowsAheadAndDropsRowsFarBehindWithoutAJump) {
    Build(100);
    engine->StepFrames(3);
    EXPECT_EQ(created.count(30), 0u);
    float before = 0;
    Handle<ui::UiRect> cell;
    for (int frame = 0; frame < 120; ++frame) {
        ScrollBy(25, 1);
        if (cell.IsEmpty() && created.count(30)) {
            cell = created.at(30);
            before = cell.Get()->Position().y;
            continue;
        }
        if (ui::UiRect* r = cell.Get()) {
            // Rows come and go above it, yet it moves exactly with the scroll.
            EXPECT_NEAR(r->Position().y - before, 25.0f, 1e-3f) << "frame " << frame;
            before = r->Position().y;
        }
        ExpectWindowMatchesLiveCells();
        // From a view above the top to a view and a row below it, plus the row on each edge.
        EXPECT_LE(scroll->endViewIndex - scroll->startViewIndex, 14 * 3);
    }
    EXPECT_GT(scroll->startViewIndex, 30);
    EXPECT_EQ(scroll->startViewIndex % 3, 0);
}

TEST_F(GridScrollTest, ScrollingBackRecreatesCellsCountingDownAndStopsAtTheFirst) {
    Build(100);
    engine->StepFrames(3);
    ScrollBy(50, 80);  // 4000 units down
    const int start = scroll->startViewIndex;
    ASSERT_GT(start, 9);
    std::vector<int> order;
    scroll->OnCreatedNewItem.push_back([&](std::int32_t index, ui::UiRect&) { order.push_back(index); });
    while (content->AnchoredPosition().y > 0) ScrollBy(-std::min(50.0f, content->AnchoredPosition().y), 1);
    engine->StepFrames(5);
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order[0], start - 1);
    EXPECT_EQ(order[1], start - 2);
    EXPECT_EQ(order[2], start - 3);
    EXPECT_EQ(scroll->startViewIndex, 0);
    EXPECT_EQ(LiveIndices().front(), 0);
    ExpectWindowMatchesLiveCells();
    // At the top the first cell sits in the top row.
    EXPECT_NEAR(created.at(0).Get()->AnchoredPosition().y + content->AnchoredPosition().y, -100.0f, 1e-3f);
}

TEST_F(GridScrollTest, ShrinkingMaxCountKeepsLiveCellsAndOnlyStopsCreation) {
    Build(100);
    engine->StepFrames(3);
    ASSERT_EQ(scroll->endViewIndex, 18);
    scroll->MaxCount = 10;
    engine->StepFrames(3);
    EXPECT_EQ(static_cast<int>(LiveIndices().size()), 18);
    ScrollBy(30, 20);
    EXPECT_LE(scroll->endViewIndex, 18);
    for (int index : LiveIndices()) EXPECT_LT(index, 18);
}

TEST_F(GridScrollTest, ADroppedRowStillAnswersUntilTheEndOfItsFrame) {
    Build(100);
    engine->StepFrames(3);
    std::vector<Handle<ui::UiRect>> firstRow = {created.at(0), created.at(1), created.at(2)};
    int answeredWhileDropped = 0;
    const auto id = engine->AddSystem(engine::FramePhase::LateUpdate, [&] {
        for (auto& h : firstRow)
            if (ui::UiRect* r = h.Get(); r && r->Owner().IsDestroyed()) ++answeredWhileDropped;
    });
    // The first row goes once it lies more than a view above the top.
    for (int frame = 0; frame < 40 && firstRow[0].Get(); ++frame) ScrollBy(40, 1);
    engine->RemoveSystem(id);
    EXPECT_EQ(answeredWhileDropped, 3);
    for (auto& h : firstRow) EXPECT_EQ(h.Get(), nullptr);
    EXPECT_EQ(scroll->startViewIndex, 3);
}

}  // namespace
}  // namespace game::progression
