/*
 * Tests the stage page turn, first through corner positions and timing, then through rendered
 * pixels, with one test of a shader-driven flip in between. A turn begins with FlipRightPage and
 * advances only while the engine is stepped, so the tests loop until isFlipping or pageDragging
 * clears, or until a frame limit runs out. The callback given to FlipRightPage is the moment when
 * the content underneath may change: the rendered tests recolour their boxes there, after the old
 * stage has been captured. The plain tests use the fixture's book, while the rendered ones build
 * their own with CreateStageBook.
 */
#include "game/presentation/stage_flip.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/render/font_library.h"
#include "engine/render/render_system.h"
#include "engine/render/ui_material.h"
#include "engine/ui/image.h"
#include "game/presentation/flip_test.h"
#include "tests/engine/render/golden.h"
#include "tests/game/presentation/book_fixture.h"

namespace game::presentation {
namespace {

using engine::ui::Vec3;
using testing::ExpectNear;

struct StageFlipTest : testing::BookTest {
    // Null until MakeFlip runs, so a test must call that before RunTurn.
    StageFlip* flip = nullptr;

    StageFlip& MakeFlip() {
        MakeBook();
        flip = &book->Owner().AddComponent<StageFlip>();
        engine->Step();
        return *flip;
    }
    // Steps until the turn is over, keeping every corner position the driver or the book led to.
    std::vector<Vec3> RunTurn() {
        std::vector<Vec3> visited;
        // The limit of 400 frames ends the loop even if the turn hangs, so callers check
        // isFlipping afterwards.
        for (int i = 0; i < 400 && flip->isFlipping; ++i) {
            engine->Step();
            if (book->pageDragging || visited.empty() || !(book->f == visited.back())) {
                // A position equal to the last one kept is dropped, so a corner that rests for two
                // frames counts once and the size of the result is the number of distinct moves in
                // a row.
                if (visited.empty() || !(book->f == visited.back())) visited.push_back(book->f);
            }
        }
        return visited;
    }
};

TEST_F(StageFlipTest, LeadsTheCornerAlongItsArcThenTheBookCompletesTheTurnOnce) {
    MakeFlip();
    flip->FlipRightPage();
    EXPECT_TRUE(flip->isFlipping);
    const std::vector<Vec3> visited = RunTurn();
    EXPECT_FALSE(flip->isFlipping);
    EXPECT_EQ(flips, 1);
    // xc = 0, xl = 449.55, h = 360, dx = 22.4775: 40 points on the arc, then the book's 5 moves.
    ASSERT_EQ(visited.size(), 45u);
    ExpectNear(visited[0], {449.55f, -360, 0});
    // The height follows the square of x: at 449.55 - 22.4775 = 427.0725, which is 0.95 of xl, y
    // is -360 * 0.95 * 0.95 = -324.9. Index 20 is the spine at x = 0, and index 39 mirrors index
    // 1.
    ExpectNear(visited[1], {427.0725f, -324.9f, 0});
    ExpectNear(visited[20], {0, 0, 0});
    ExpectNear(visited[39], {-427.0725f, -324.9f, 0});
    const Vec3 last = visited[39], target = book->EndBottomLeft();
    // Indices 40 to 44 are the book's own moves. The fifth lies five sixths of the way from the
    // last arc point to the target, so the target itself is not among the positions.
    ExpectNear(visited[44], last + (target - last) * (5.0f / 6), 0.01f);
    EXPECT_FALSE(book->Left.Get()->Owner().IsActiveSelf());
    EXPECT_FALSE(book->Right.Get()->Owner().IsActiveSelf());
    EXPECT_FALSE(book->Shadow.Get()->Owner().IsActiveSelf());
}

TEST_F(StageFlipTest, TheArcTakesAboutOnePointThreeSecondsAtSixtyFramesASecond) {
    MakeFlip();
    const double start = engine->GetTime().time;
    flip->FlipRightPage();
    // Gets past the waits before the drag. Without these frames the loop below could find
    // pageDragging still false and end at once. They count towards the measured time, since start
    // was read earlier.
    engine->StepFrames(3);
    while (book->pageDragging) engine->Step();
    // Two end-of-frame waits, then 40 waits of 0.025 s that each last two frames.
    EXPECT_NEAR(engine->GetTime().time - start, 82.0 / 60, 1.5 / 60);
}

TEST_F(StageFlipTest, ARequestDuringATurnIsIgnoredButItsContentStillMovesOn) {
    MakeFlip();
    int covered = 0;
    flip->FlipRightPage([&] { ++covered; });
    flip->FlipRightPage([&] { ++covered; });  // the same frame: no second turn, its callback at once
    // Only the refused second request has called back so far; the first is still waiting for its
    // capture.
    EXPECT_EQ(covered, 1);
    engine->StepFrames(2);
    EXPECT_EQ(covered, 2);  // the first runs once the capture covers the screen
    RunTurn();
    EXPECT_EQ(flips, 1);
}

TEST_F(StageFlipTest, TheShaderFlipRunsFromOneToMinusOneThenHidesItsObject) {
    engine::SceneObject& page = engine->CreateObject("Page");
    page.AddComponent<engine::ui::Image>();
    auto& material = page.AddComponent<engine::render::UiMaterial>().material;
    auto& effect = page.AddComponent<FlipTest>();
    effect.flipSpeed = 2;
    page.SetActive(false);
    effect.Flip();
    EXPECT_TRUE(page.IsActiveSelf());
    EXPECT_EQ(material.GetFloat(FlipTest::FLIP), 1.0f);
    // The starting value is read after one step, so the check below measures exactly 30 frames,
    // whatever the first frame does.
    engine->Step();
    const float start = material.GetFloat(FlipTest::FLIP);
    engine->StepFrames(30);  // half a second at 2 units a second
    EXPECT_NEAR(material.GetFloat(FlipTest::FLIP), start - 1.0f, 1e-4f);
    // Going from 1 to -1 at 2 units a second takes 60 frames. About 30 remain here, so 40 leave
    // some to spare, and the last step may overshoot, hence the comparison with "at most -1"
    // below.
    engine->StepFrames(40);
    EXPECT_FALSE(page.IsActiveSelf());
    EXPECT_LE(material.GetFloat(FlipTest::FLIP), -1.0f);
}

struct RenderedStageFlipTest : engine::ui::testing::UiTest {
    // One library serves every test of this fixture: it is built on first use and outlives each
    // test's RenderSystem.
    static engine::render::FontLibrary& Fonts() {
        static engine::render::FontLibrary fonts;
        return fonts;
    }
    static constexpr int W = 270, H = 480;  // the 1080x1920 canvas at a quarter
    engine::ScopedService<engine::render::RenderSystem> render{
        std::make_unique<engine::render::RenderSystem>(Fonts(), W, H)};
    std::vector<engine::ui::Image*> stage;  // the boxes of the "stage" under the book

    RenderedStageFlipTest() {
        ui->SetScreenSize(W, H);
        render->Attach(*engine);
        engine::SceneObject& canvas = MakeCanvas("Stage");
        struct Part {
            float x, y, w, h;
            unsigned colour;
        };
        // Positions are in canvas units measured from the bottom left. The order matters, because
        // ShowNextStage pairs its colours with these boxes by index.
        for (const Part& b : {Part{0, 0, 1080, 1920, 0x7EC8E3}, Part{140, 300, 800, 500, 0xF28C28},
                              Part{240, 1100, 600, 600, 0x2E8B57}}) {
            engine::ui::UiRect& r = Box(canvas, "Box", b.x, b.y, b.w, b.h);
            auto& image = r.Owner().AddComponent<engine::ui::Image>();
            image.SetColor(engine::ui::Color::Hex(b.colour));
            stage.push_back(&image);
        }
    }
    // The destructor body runs before members and base classes are destroyed, so both render and
    // the engine it was attached to still exist here.
    ~RenderedStageFlipTest() override { render->Detach(); }

    void ShowNextStage() {
        // Must hold at least as many colours as there are boxes in stage, since the loop indexes
        // it by box.
        const unsigned next[] = {0xFFF1B5, 0x7B4FA0, 0xD7263D};
        for (std::size_t i = 0; i < stage.size(); ++i) stage[i]->SetColor(engine::ui::Color::Hex(next[i]));
    }
};

TEST_F(RenderedStageFlipTest, HalfWayTheOldStageCurlsAwayOverTheNewOne) {
    StageFlip& flip = game::presentation::CreateStageBook(engine->ActiveScene());
    engine->Step();
    flip.FlipRightPage([this] { ShowNextStage(); });
    BookInfinity* book = flip.ControledBook.Get();
    // The corner moves from right to left, so x near 0 is the middle of the turn; 0.5 leaves room
    // for rounding. Requiring pageDragging as well keeps a position from outside the drag from
    // ending the loop.
    for (int i = 0; i < 200 && !(book->pageDragging && book->f.x <= 0.5f); ++i) engine->Step();
    ASSERT_TRUE(book->pageDragging);
    EXPECT_TRUE(engine::render::testing::MatchesGolden(render->GetRenderer().Frame(), "page_turn_halfway"));
    for (int i = 0; i < 200 && flip.isFlipping; ++i) engine->Step();
    EXPECT_FALSE(flip.isFlipping);
}

// With a fixed top band the next stage shows there from the start of the turn; below it the old
// stage still curls away.
TEST_F(RenderedStageFlipTest, AFixedTopBandShowsTheNextStageAllThroughTheTurn) {
    StageFlip& flip = game::presentation::CreateStageBook(engine->ActiveScene(), {.fixedTopHeight = 280});
    BookInfinity* book = flip.ControledBook.Get();
    engine->Step();
    flip.FlipRightPage([this] { ShowNextStage(); });
    cairo_surface_t* frame = render->GetRenderer().Frame();
    auto pixel = [&](int x, int y) {
        // Cairo wants pending drawing flushed before the pixel memory is read directly. The stride
        // is in bytes, so the row is found on the byte pointer before the cast, and the mask drops
        // the top byte to leave only the colour.
        cairo_surface_flush(frame);
        const auto* row = cairo_image_surface_get_data(frame) + y * cairo_image_surface_get_stride(frame);
        return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFFu;
    };
    const int band = 280 / 4;  // pixels of the quarter-size screen
    int frames = 0, oldBelow = 0;
    // The first three frames let the capture happen and the callback recolour the stage, so the
    // band is checked from the first pass on.
    for (engine->StepFrames(3); flip.isFlipping && frames < 200; engine->Step(), ++frames) {
        // Samples every fifth pixel. The green box spans x 240 to 840, which is pixels 60 to 210,
        // and reaches 60 units into the band, which is its lowest 15 pixel rows.
        for (int y = 0; y < band; y += 5)
            for (int x = 0; x < W; x += 5) {
                // The band over the green box's top (y 1640-1700) shows its next colour, the rest
                // the next backdrop's.
                const bool box = y >= band - 15 && x >= 60 && x < 210;
                ASSERT_EQ(pixel(x, y), box ? 0xD7263Du : 0xFFF1B5u)
                    << "frame " << frames << " at " << x << "," << y;
            }
        // This point is canvas x 268, y about 40, below both smaller boxes, so the old backdrop's
        // colour here means the old page still covers it.
        oldBelow += pixel(W / 4, H - 10) == 0x7EC8E3u;
    }
    EXPECT_FALSE(flip.isFlipping);
    EXPECT_GT(oldBelow, 10) << "the old stage curls away below the band";
    (void)book;
}

TEST_F(RenderedStageFlipTest, EachTurnCapturesTheScreenAnew) {
    StageFlip& flip = game::presentation::CreateStageBook(engine->ActiveScene());
    BookInfinity* book = flip.ControledBook.Get();
    engine->Step();
    // Holding the first texture keeps it alive during the second turn, so a new texture cannot
    // land at the same address and the pointer comparison below is meaningful.
    std::vector<std::shared_ptr<engine::render::Texture>> captures;
    for (int turn = 0; turn < 2; ++turn) {
        flip.FlipRightPage([this] { ShowNextStage(); });
        engine->StepFrames(2);
        captures.push_back(book->Left.Get()->Image.Get()->GetSprite().texture);
        for (int i = 0; i < 200 && flip.isFlipping; ++i) engine->Step();
    }
    ASSERT_TRUE(captures[0] && captures[1]);
    EXPECT_NE(captures[0], captures[1]);
    // The capture has the size of the screen in pixels, not of the 1080x1920 canvas.
    EXPECT_EQ(captures[1]->Width(), W);
    EXPECT_EQ(captures[1]->Height(), H);
}

}  // namespace
}  // namespace game::presentation
