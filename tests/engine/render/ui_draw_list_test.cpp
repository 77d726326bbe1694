/*
 * Checks how a tree of UI objects is flattened into an ordered list of draw items, and how such a
 * list becomes pixels. All cases but the golden one place objects under one canvas, call Build,
 * and read the kinds, ids, sizes and transforms in the shared list. Several change the objects
 * between builds, to prove that whatever an earlier walk remembered is brought up to date. Two
 * cases go on to draw: one hands the list to a Renderer, the other goes through RenderSystem and
 * compares the frame with a stored image.
 */
#include "engine/render/ui_draw_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/render/font_library.h"
#include "engine/render/line_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/ui/clip_rect.h"
#include "engine/ui/outline.h"
#include "engine/ui/text_label.h"
#include "tests/engine/render/golden.h"
#include "tests/engine/render/test_fonts.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine::render {
namespace {

using Kind = DrawItem::Kind;

using testing::Fonts;

struct UiDrawListTest : ui::testing::UiTest {
    SceneObject& canvas = MakeCanvas();
    DrawList list;

    // Each call uses a new builder, so anything remembered between builds has to live outside the
    // builder. The list is reused, and the counts below hold only because a build replaces the old
    // contents instead of adding to them.
    void Build(int w = 540, int h = 960) {
        ui->SetScreenSize(w, h);
        engine->Step();
        UiDrawListBuilder().Build(*ui, w, h, list);
    }
};

TEST_F(UiDrawListTest, ListsGraphicsInSiblingOrderWithClipsAroundChildren) {
    ImageBox(canvas, "Back", 0, 0, 1080, 1920);
    ui::UiRect& panel = ImageBox(canvas, "Panel", 100, 100, 400, 400);
    // The clip applies to the children only: the panel's own box is listed before the clip is
    // pushed.
    panel.Owner().AddComponent<ui::ClipRect>();
    ImageBox(panel.Owner(), "Inside", 0, 0, 100, 100);
    // Neither this inactive box nor the fully transparent one after it may leave an item in the
    // list.
    ImageBox(canvas, "Hidden", 0, 0, 10, 10).Owner().SetActive(false);
    ImageBox(canvas, "Clear", 0, 0, 10, 10).Owner().GetComponent<ui::Image>()->SetColor(ui::Color::Clear());
    Box(canvas, "Stroke", 0, 0, 10, 10).Owner().AddComponent<LineRenderer>();
    Box(canvas, "Label", 0, 0, 300, 80).Owner().AddComponent<ui::TextLabel>("你好");
    Build();

    // In order: Back, Panel, the clip opening, Inside, the clip closing, Stroke, Label. Push and
    // pop have to pair up around the children, or the clip would also cut the siblings that
    // follow.
    const Kind expected[] = {Kind::Box,     Kind::Box, Kind::PushClip, Kind::Box,
                             Kind::PopClip, Kind::Ink, Kind::Text};
    // Stops the test on a wrong count, since the loop and the text check index the list by the
    // expected size.
    ASSERT_EQ(list.Size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(list.Items()[i].kind, expected[i]) << i;
    EXPECT_EQ(list.Items()[6].text, "你好");
}

// The walk passes over objects that can draw nothing and have no active children, on what it
// noted of them before: the note must not outlive a change of their components or children.
TEST_F(UiDrawListTest, AnEmptyObjectPassedOverShowsWhatItIsGivenLater) {
    SceneObject& empty = Box(canvas, "Empty", 0, 0, 100, 100).Owner();
    SceneObject& holder = Box(canvas, "Holder", 0, 0, 100, 100).Owner();
    // The only child is inactive, so Holder is passed over as well until that child is switched
    // on.
    SceneObject& waiting = ImageBox(holder, "Waiting", 0, 0, 10, 10).Owner();
    waiting.SetActive(false);
    Build();
    EXPECT_EQ(list.Size(), 0u);
    Build();  // the notes are read, not made, this time

    empty.AddComponent<ui::TextLabel>("新");
    Build();
    ASSERT_EQ(list.Size(), 1u);
    EXPECT_EQ(list.Items()[0].kind, Kind::Text);

    waiting.SetActive(true);
    Build();
    ASSERT_EQ(list.Size(), 2u);
    EXPECT_EQ(list.Items()[1].kind, Kind::Box);

    // The reverse change: once the label is gone the object must drop out again, leaving only the
    // picture under Holder.
    empty.GetComponent<ui::TextLabel>()->Destroy();
    engine->Step();
    Build();
    EXPECT_EQ(list.Size(), 1u);
}

// A group with nothing that can draw anywhere below it is left out of its parent's list, on what
// the walk kept of the whole screen's shape: a change deep inside, or anywhere else, brings it in.
TEST_F(UiDrawListTest, AGroupWithNothingToDrawBelowIsLeftOutUntilSomethingInItCanDraw) {
    ImageBox(canvas, "First", 0, 0, 10, 10);
    SceneObject& group = Box(canvas, "Group", 0, 0, 100, 100).Owner();
    SceneObject& inner = Box(group, "Inner", 0, 0, 100, 100).Owner();
    SceneObject& leaf = Box(inner, "Leaf", 0, 0, 100, 100).Owner();
    ImageBox(canvas, "Last", 0, 0, 10, 10);
    SceneObject& elsewhere = Box(canvas, "Elsewhere", 0, 0, 100, 100).Owner();
    // Ids tell the two pictures apart where their kinds are equal, so a swapped order would show.
    const auto ids = [&] {
        std::vector<std::uint64_t> out;
        for (const DrawItem& item : list.Items()) out.push_back(item.id);
        return out;
    };
    Build();
    ASSERT_EQ(list.Size(), 2u);
    const std::vector<std::uint64_t> firstAndLast = ids();

    leaf.AddComponent<ui::TextLabel>("深");  // three levels down
    Build();
    ASSERT_EQ(list.Size(), 3u);
    EXPECT_EQ(list.Items()[1].kind, Kind::Text);  // in sibling order, between the two pictures
    EXPECT_EQ(ids()[0], firstAndLast[0]);
    EXPECT_EQ(ids()[2], firstAndLast[1]);

    // Switching off a middle level hides the label although the leaf itself is still active.
    // Switching it on again must bring the label back without any change to the leaf.
    inner.SetActive(false);
    Build();
    EXPECT_EQ(ids(), firstAndLast);
    inner.SetActive(true);
    Build();
    EXPECT_EQ(list.Size(), 3u);

    // Elsewhere comes after Last among the siblings, so the label moves from index 1 to index 2.
    leaf.SetParent(&elsewhere);  // out of the group, into another that was empty
    Build();
    ASSERT_EQ(list.Size(), 3u);
    EXPECT_EQ(list.Items()[2].kind, Kind::Text);

    // Inner lost its only child with the move, so a note that the group is empty must be undone
    // again. The new picture lands between First and Last, and the label shifts to index 3.
    ImageBox(inner, "New", 0, 0, 10, 10);  // a new child of the emptied group
    Build();
    ASSERT_EQ(list.Size(), 4u);
    EXPECT_EQ(list.Items()[1].kind, Kind::Box);
    EXPECT_EQ(list.Items()[3].kind, Kind::Text);
}

TEST_F(UiDrawListTest, MapsBoxesFromCanvasUnitsToFramePixelsFromTheTop) {
    ui::UiRect& box = ImageBox(canvas, "Box", 100, 200, 300, 400);
    ui::UiRect& turned = ImageBox(canvas, "Turned", 500, 500, 200, 100);
    // With the pivot in the middle, the position names the centre: 500 + 200/2 = 600 and 500 +
    // 100/2 = 550. The box stays where it was and turns about its own centre.
    turned.SetPivot({0.5f, 0.5f});
    turned.SetAnchoredPosition({600, 550});
    turned.SetLocalRotation(90);
    Build(540, 960);  // half the reference size

    // Canvas units run upwards from the bottom, frame pixels downwards from the top. At half scale
    // the top edge at 200 + 400 = 600 units is 300 pixels up, so y is 960 - 300 = 660, and the
    // left edge at 100 units gives x = 50.
    const DrawItem& a = list.Items()[0];
    double x = 0, y = 0;
    cairo_matrix_transform_point(&a.transform, &x, &y);  // the box's top-left corner
    EXPECT_NEAR(x, 50, 1e-3);
    EXPECT_NEAR(y, 960 - (200 + 400) / 2.0, 1e-3);
    x = a.width;
    y = a.height;
    cairo_matrix_transform_point(&a.transform, &x, &y);  // bottom-right
    EXPECT_NEAR(x, 200, 1e-3);
    EXPECT_NEAR(y, 960 - 100, 1e-3);

    // Turned a quarter counter-clockwise about its centre: its top-left corner lands lower-left.
    const DrawItem& b = list.Items()[1];
    // From the centre this corner is at (-100, 50), and a quarter turn takes it to (-50, -100).
    // That is (550, 450) in canvas units, or (275, 735) in the frame.
    x = 0;
    y = 0;
    cairo_matrix_transform_point(&b.transform, &x, &y);
    EXPECT_NEAR(x, (600 - 50) / 2.0, 1e-2);
    EXPECT_NEAR(y, 960 - (550 - 100) / 2.0, 1e-2);
    (void)box;
}

// A zero scale gives a matrix with no inverse. Cairo answers such a matrix with an error that
// stays on the context, so one flat item that got through could stop all later drawing.
TEST_F(UiDrawListTest, SomethingScaledToNothingIsLeftOutAndTheFrameStillDraws) {
    ImageBox(canvas, "Flat", 0, 0, 100, 100).SetLocalScale({0, 1, 1});
    ui::UiRect& clip = ImageBox(canvas, "FlatClip", 0, 0, 100, 100);
    clip.Owner().AddComponent<ui::ClipRect>();
    // A flat clip takes its own box, its child and its push and pop with it, which leaves Seen as
    // the only item.
    clip.SetLocalScale({1, 0, 1});
    ImageBox(clip.Owner(), "UnderFlatClip", 0, 0, 10, 10);
    ui::UiRect& seen = ImageBox(canvas, "Seen", 0, 0, 100, 100);
    Build();
    ASSERT_EQ(list.Size(), 1u);

    Renderer renderer(Fonts(), 540, 960);
    EXPECT_TRUE(renderer.Render(list));
    seen.SetAnchoredPosition({300, 300});  // a later change must still reach the frame
    Build();
    EXPECT_TRUE(renderer.Render(list));
}

TEST_F(UiDrawListTest, AHiddenPanelIsListedAheadAsItWillShowOnceOpened) {
    ImageBox(canvas, "Back", 0, 0, 1080, 1920);
    ui::UiRect& panel = ImageBox(canvas, "Panel", 100, 300, 800, 1200);
    ui::UiRect& icon = ImageBox(panel.Owner(), "Icon", 50, 50, 260, 260);
    icon.SetLocalScale({1.5f, 1.5f, 1});
    ImageBox(panel.Owner(), "Lock", 50, 50, 260, 260).Owner().SetActive(false);  // stays hidden
    Box(panel.Owner(), "Caption", 0, 0, 800, 100).Owner().AddComponent<ui::TextLabel>("解锁");
    Box(panel.Owner(), "Stroke", 0, 0, 10, 10).Owner().AddComponent<LineRenderer>();
    panel.Owner().SetActive(false);
    Build();
    ASSERT_EQ(list.Size(), 1u) << "a hidden panel is not drawn";

    DrawList ahead;
    // Built while the panel is still inactive. The result has to match the later real list
    // exactly, so that work prepared from it fits what is drawn.
    UiDrawListBuilder().BuildAhead(*ui, panel.Owner(), 540, 960, ahead);
    panel.Owner().SetActive(true);
    Build();
    // What the panel draws once shown, without the backdrop and the line.
    ASSERT_EQ(ahead.Size(), 3u);
    ASSERT_EQ(list.Size(), 5u);
    for (std::size_t i = 0; i < ahead.Size(); ++i) {
        SCOPED_TRACE(i);
        const DrawItem& a = ahead.Items()[i];
        // The real list starts with Back, so its items sit one place further on. Stroke comes
        // last, at index 4, and has no partner in the list built ahead.
        const DrawItem& b = list.Items()[i + 1];
        EXPECT_EQ(a.kind, b.kind);
        EXPECT_EQ(a.id, b.id);
        EXPECT_EQ(a.width, b.width);
        EXPECT_EQ(a.height, b.height);
        // Compares the bytes, so even a rounding difference between the two ways of computing the
        // transform fails.
        EXPECT_EQ(std::memcmp(&a.transform, &b.transform, sizeof a.transform), 0) << "drawn at the same size";
    }
}

TEST_F(UiDrawListTest, RendersAUiSceneLikeItsGolden) {
    ImageBox(canvas, "Back", 0, 0, 1080, 1920)
        .Owner()
        .GetComponent<ui::Image>()
        ->SetColor(ui::Color::Hex(0xf4efe6));
    ui::UiRect& card = ImageBox(canvas, "Card", 140, 1100, 800, 500);
    card.Owner().GetComponent<ui::Image>()->SetColor(ui::Color::Hex(0x3d7ad6));
    auto& outline = card.Owner().AddComponent<ui::Outline>();
    outline.effectColor = ui::Color::Hex(0x000000, 0.5f);
    outline.effectDistance = {12, -12};
    auto& label =
        Box(card.Owner(), "Title", 0, 0, 800, 500).Owner().AddComponent<ui::TextLabel>("一笔 ひと筆 One");
    label.SetFontSize(96);
    label.SetColor(ui::Color::White());

    ui::UiRect& clip = Box(canvas, "Clip", 340, 300, 400, 400);
    clip.SetPivot({0.5f, 0.5f});
    clip.SetAnchoredPosition({540, 600});
    clip.SetLocalRotation(30);
    clip.Owner().AddComponent<ui::ClipRect>();
    // Reaches 200 units past the clip on the left and on the right, so the golden shows both ends
    // cut along the turned edges.
    ImageBox(clip.Owner(), "Wide", -200, 150, 800, 100)
        .Owner()
        .GetComponent<ui::Image>()
        ->SetColor(ui::Color::Hex(0xe84a5f));

    auto& line = Box(canvas, "Stroke", 0, 0, 10, 10).Owner().AddComponent<LineRenderer>();
    line.SetWidth(40);
    line.SetColor(ui::Color::Hex(0x2b2d42));
    // 31 points from x = 100 to x = 980, waving 80 units either side of y = 950.
    for (int i = 0; i <= 30; ++i)
        line.AddPosition({100.0f + 880.0f * i / 30, 950 + 80 * std::sin(i * 0.5f), 0});

    // One third of the 1080 by 1920 reference, so the golden also covers scaling down.
    ui->SetScreenSize(360, 640);
    RenderSystem render(Fonts(), 360, 640);
    engine->Step();
    ASSERT_TRUE(render.RenderNow());
    EXPECT_TRUE(testing::MatchesGolden(render.GetRenderer().Frame(), "ui_scene"));
    EXPECT_FALSE(render.RenderNow()) << "nothing changed, nothing drawn";

    card.SetAnchoredPosition({140, 1000});
    engine->Step();
    EXPECT_TRUE(render.RenderNow());
    // Old and new place of the card together span about 800 by 600 units, some 267 by 200 or
    // 53,000 pixels. Half the frame is 115,200, so repainting everything would fail while a tight
    // damage area passes with room to spare.
    EXPECT_LT(render.GetRenderer().Stats().pixelsDamaged, 360 * 640 / 2);
}

}  // namespace
}  // namespace engine::render
