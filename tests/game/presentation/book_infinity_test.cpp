/*
 * Checks the geometry and the life of a page turn in the page-curl book. A follow point goes in,
 * the book keeps it in f, limits it to where paper can reach and keeps that in c, then places the
 * clips and the turning page from the resulting fold. Points are in panel space with the origin in
 * the middle, so the spine is x = 0 and its foot is (0, -400). Turns run over frames: a drag has
 * to be under way before a release does anything, and the finish moves the corner in steps while
 * the engine runs.
 */
#include "game/presentation/book_infinity.h"

#include <gtest/gtest.h>

#include "engine/ui/event_system.h"
#include "tests/game/presentation/book_fixture.h"

namespace game::presentation {
namespace {

using engine::ui::Vec3;
using testing::ExpectAngle;
using testing::ExpectNear;

struct BookInfinityTest : testing::BookTest {
    // A turn in hand: the drag start waits for the end of two frames.
    void Drag(Vec3 point) {
        (void)engine->Scheduler().Start(book->DragRightPageToPoint(point));
        engine->StepFrames(2);
        // A failed ASSERT here leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(book->pageDragging);
    }
    // Steps until the book has settled (its finish takes 0.15 s), counting the corner's moves since
    // it was at `from`.
    int Settle(Vec3 from) {
        // ReleasePage makes its first move before this is called, so that one is counted by
        // comparing with the point the drag ended on.
        int moves = !(book->f == from) ? 1 : 0;
        Vec3 last = book->f;
        // Thirty frames are 0.5 s, well past the finish. Its moves are 0.025 s apart, or 1.5
        // frames, so no two fall in one frame and each is counted.
        for (int i = 0; i < 30; ++i) {
            engine->Step();
            if (!(book->f == last)) ++moves;
            last = book->f;
        }
        return moves;
    }
};

TEST_F(BookInfinityTest, SetsUpTheSpineTheCornersAndTheRadiiOfTheSpread) {
    MakeBook();
    ExpectNear(book->sb, {0, -400, 0});
    ExpectNear(book->st, {0, 400, 0});
    ExpectNear(book->EndBottomRight(), {499.5f, -400, 0});
    ExpectNear(book->EndBottomLeft(), {-499.5f, -400, 0});
    // radius1 is the distance from the spine's foot to a bottom corner. radius2 is the page's
    // diagonal, from the spine's top to that corner: the root of 499.5² + 800² is 943.1332.
    EXPECT_NEAR(book->radius1, 499.5f, 1e-3f);
    EXPECT_NEAR(book->radius2, 943.1332f, 1e-3f);
    EXPECT_NEAR(RectOf(book->ClippingPlane).Size().x, 2.5f * 499.5f, 1e-3f);
    EXPECT_NEAR(RectOf(book->ClippingPlane).Size().y, 2 * 499.5f + 800, 1e-3f);
    EXPECT_NEAR(RectOf(book->Shadow).Size().y, 800 + 0.6f * 499.5f, 1e-3f);
    EXPECT_FALSE(book->Left.Get()->Owner().IsActiveSelf());
    EXPECT_FALSE(book->Right.Get()->Owner().IsActiveSelf());
}

// Each follow point led through UpdateBookRTLToPoint, with the corner, the fold's foot and the
// angles worked out by hand from the book's formulas for the 1000x800 spread.
TEST_F(BookInfinityTest, KeepsTheCornerOnThePaperAndStandsTheClipsOnTheFold) {
    MakeBook();
    struct Case {
        const char* name;
        Vec3 follow, corner, t1;
        float clipRotation, rightRotation;
    };
    // The fold is the line halfway between the corner and (499.5, -400), square to the line
    // joining them. For (100, -200) the middle is (299.75, -300), and the foot lies 200 * 100 /
    // 399.5 = 50.06 to its left, at 249.6874. The fourth case is limited twice: radius1 about the
    // spine's foot gives (0, -899.5), then radius2 about its top gives 400 - 943.1332 = -543.1332.
    // A corner on the first circle is as far from the spine's foot as the page corner is, so its
    // fold runs through that foot.
    const Case cases[] = {
        {"inside both circles: used as it is",
         {100, -200, 0},
         {100, -200, 0},
         {249.6874f, -400, 0},
         -26.5937f,
         -53.1875f},
        {"beyond the left corner: pulled onto it", {-800, -400, 0}, {-499.5f, -400, 0}, {0, -400, 0}, -90, 0},
        {"too far above the spine's foot", {0, 200, 0}, {0, 99.5f, 0}, {0, -400, 0}, -45, -90},
        {"pulled onto both circles",
         {0, -1500, 0},
         {0, -543.1332f, 0},
         {229.2424f, -400, 0},
         15.9898f,
         31.9796f},
        {"fold foot held at the spine",
         {450, 100, 0},
         {334.1479f, -28.7246f, 0},
         {0, -400, 0},
         -65.9936f,
         -131.9872f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        book->UpdateBookRTLToPoint(c.follow);
        // f stays the raw point even where the corner had to be pulled in; only c is limited.
        ExpectNear(book->f, c.follow);
        ExpectNear(book->c, c.corner);
        ExpectNear(PanelPointOf(RectOf(book->ClippingPlane)), c.t1);
        ExpectNear(PanelPointOf(RectOf(book->NextPageClip)), c.t1);
        ExpectAngle(RectOf(book->ClippingPlane).Rotation(), c.clipRotation);
        ExpectAngle(RectOf(book->NextPageClip).Rotation(), c.clipRotation);
        ExpectNear(PanelPointOf(RectOf(book->Right)), c.corner);
        ExpectAngle(RectOf(book->Right).Rotation(), c.rightRotation);
        EXPECT_EQ(RectOf(book->ClippingPlane).Pivot(), (engine::ui::Vec2{1, 0.35f}));
    }
}

TEST_F(BookInfinityTest, ALeftToRightTurnIsTheMirrorImage) {
    MakeBook();
    // The first case above with x negated: the fold foot and the angles change sign and keep their
    // size.
    book->UpdateBookLTRToPoint({-100, -200, 0});
    EXPECT_EQ(book->mode, FlipModeInfinity::LeftToRight);
    ExpectNear(book->c, {-100, -200, 0});
    ExpectNear(PanelPointOf(RectOf(book->ClippingPlane)), {-249.6874f, -400, 0});
    ExpectAngle(RectOf(book->ClippingPlane).Rotation(), 26.5937f);
    ExpectAngle(RectOf(book->NextPageClip).Rotation(), 26.5937f);
    ExpectNear(PanelPointOf(RectOf(book->Left)), {-100, -200, 0});
    ExpectAngle(RectOf(book->Left).Rotation(), 53.1875f);
    // The pages swap roles as well. The left one is now the flap and carries the shadow, and the
    // right one lies under it at the bottom of the clip.
    EXPECT_EQ(ParentOf(book->LeftNext), &book->NextPageClip.Get()->Owner());
    EXPECT_EQ(ParentOf(book->Right), &book->ClippingPlane.Get()->Owner());
    EXPECT_EQ(book->Right.Get()->Owner().SiblingIndex(), 0);
    EXPECT_EQ(book->ShadowLTR.Get()->Owner().Parent(), &book->Left.Get()->Owner());
}

TEST_F(BookInfinityTest, TheFoldFootStopsAtTheSpine) {
    const Vec3 sb{0, -400, 0}, ebr{499.5f, -400, 0}, ebl{-499.5f, -400, 0};
    struct Case {
        float t1;
        Vec3 corner;
        float expected;
    };
    // Which side is cut off depends on the corner. With the right corner a foot of -5 has crossed
    // the spine and becomes 0, while with the left corner -5 is on its own side and stays.
    const Case cases[] = {{-5, ebr, 0}, {5, ebr, 5}, {5, ebl, 0}, {-5, ebl, -5}, {0, ebr, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t1);
        EXPECT_EQ(BookInfinity::normalizeT1X(c.t1, c.corner, sb), c.expected);
    }
    MakeBook();
    Vec3 t1;
    // The middle of the two points is (99.75, -50), and the fold would meet the bottom edge near x
    // = -206.7. The foot is held at 0 first, and the angle is then measured from that held foot
    // through the middle.
    EXPECT_NEAR(book->Calc_T0_T1_Angle({-300, 300, 0}, ebr, t1), -105.9076f, 1e-3f);
    ExpectNear(t1, {0, -400, 0});
}

TEST_F(BookInfinityTest, TheDragStartShowsTheCaptureAndStacksThePagesUnderTheClips) {
    MakeBook();
    Drag({100, -200, 0});
    const engine::SceneObject* clip = &book->ClippingPlane.Get()->Owner();
    EXPECT_EQ(ParentOf(book->Left), clip);
    EXPECT_EQ(ParentOf(book->Right), clip);
    EXPECT_EQ(book->Left.Get()->Owner().SiblingIndex(), 0);  // the capture lies under the flap
    EXPECT_EQ(ParentOf(book->RightNext), &book->NextPageClip.Get()->Owner());
    EXPECT_EQ(book->Shadow.Get()->Owner().Parent(), &book->Right.Get()->Owner());
    EXPECT_TRUE(book->Shadow.Get()->Owner().IsActiveSelf());
    EXPECT_TRUE(book->Left.Get()->Owner().IsActiveSelf());
    EXPECT_EQ(RectOf(book->Left).Pivot(), (engine::ui::Vec2{0, 0}));
    EXPECT_EQ(RectOf(book->NextPageClip).Pivot(), (engine::ui::Vec2{0, 0.12f}));
    EXPECT_EQ(book->mode, FlipModeInfinity::RightToLeft);
}

TEST_F(BookInfinityTest, AReleasedPageCompletesPastTheMiddleAndFallsBackBeforeIt) {
    struct Case {
        const char* name;
        Vec3 corner;
        int flips;
        Vec3 settled;  // five sixths of the way to the target corner
    };
    // The target is the nearer bottom corner, and a tie goes to completing. From (300, -300) back
    // to (499.5, -400), five sixths of the way is 300 + 199.5 * 5 / 6 = 466.25. From (0, -300)
    // both corners are about 509.4 away, so the page goes over.
    const Case cases[] = {
        {"nearer its own corner: falls back", {300, -300, 0}, 0, {466.25f, -383.3333f, 0}},
        {"as far from both: completes", {0, -300, 0}, 1, {-416.25f, -383.3333f, 0}},
        {"past the spine: completes", {-100, -300, 0}, 1, {-432.9167f, -383.3333f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeBook();
        // The fixture's counter runs on across the books made in this loop.
        flips = 0;
        Drag(c.corner);
        book->ReleasePage();  // the first move is made at once, the others 0.025 s apart
        book->ReleasePage();  // a second release starts no second finish
        EXPECT_FALSE(book->pageDragging);
        EXPECT_EQ(Settle(c.corner), 5);
        EXPECT_EQ(flips, c.flips);
        ExpectNear(book->c, c.settled, 0.01f);
        // Once settled, every page is back under the panel and both flaps are hidden, ready for
        // the next turn.
        for (const auto* page : {&book->Left, &book->Right, &book->LeftNext, &book->RightNext})
            EXPECT_EQ(ParentOf(*page), Panel());
        EXPECT_FALSE(book->Left.Get()->Owner().IsActiveSelf());
        EXPECT_FALSE(book->Right.Get()->Owner().IsActiveSelf());
        book->Owner().Destroy();
        engine->Step();
    }
}

TEST_F(BookInfinityTest, AReleaseWithoutAPageInHandDoesNothing) {
    MakeBook();
    book->ReleasePage();
    // With no turn in hand, neither a move nor a flip may come from the release.
    EXPECT_EQ(Settle(book->f), 0);
    EXPECT_EQ(flips, 0);
}

TEST_F(BookInfinityTest, WhileInteractableTheCornerEasesTowardsThePointerEachFrame) {
    for (const bool interactable : {true, false}) {
        SCOPED_TRACE(interactable);
        MakeBook();
        engine::ui::PointerSample move;
        move.position = {540 + 100,
                         960 - 300};  // the screen's centre is the panel's pivot: panel (100, -300)
        ui->Events().Push(move);
        Drag({400, -300, 0});
        // Set only after the drag, since MakeBook turns it off. The corner therefore still stands
        // at the drag point when the measured frame begins.
        book->interactable = interactable;
        const Vec3 before = book->f;
        engine->Step();
        const Vec3 target{100, -300, 0};
        // One frame covers 10/60 of the remaining way: from x = 400 towards 100 that is 50, giving
        // 350. Without interaction the corner stays at 400.
        ExpectNear(book->f, interactable ? before + (target - before) * (10.0f / 60) : before, 0.05f);
        book->Owner().Destroy();
        engine->Step();
    }
}

}  // namespace
}  // namespace game::presentation
