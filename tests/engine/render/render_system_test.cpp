/*
 * Checks that rendering happens within an engine step and that a screen capture holds the expected
 * pixels. The fixture attaches a renderer as large as the UI screen, and its tests recolour a box
 * that fills it, step the engine and read the first pixel. Captures run in a temporary
 * end-of-frame system. The last test uses no fixture, so no renderer exists.
 */
#include "engine/render/render_system.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/font_library.h"
#include "tests/engine/render/test_fonts.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine::render {
namespace {

using testing::Fonts;

struct RenderSystemTest : ui::testing::UiTest {
    ScopedService<RenderSystem> render{std::make_unique<RenderSystem>(Fonts(), 108, 192)};
    RenderSystemTest() {
        ui->SetScreenSize(108, 192);
        render->Attach(*engine);
    }
};

TEST_F(RenderSystemTest, RendersInTheFrameAndACaptureAtTheEndOfTheFrameSeesIt) {
    SceneObject& canvas = MakeCanvas();
    ui::Image* image = ImageBox(canvas, "Red", 0, 0, 1080, 1920).Owner().GetComponent<ui::Image>();
    image->SetColor(ui::Color::Hex(0xff0000));

    Texture captured;
    const auto id = engine->AddSystem(FramePhase::EndOfFrame, [&] { captured = CaptureScreen(); });
    engine->Step();
    // The callback writes to a local variable by reference. Left in place, it would overwrite the
    // red capture on the next step and spoil the copy check below.
    engine->RemoveSystem(id);
    ASSERT_TRUE(captured.IsValid());
    EXPECT_EQ(captured.Width(), 108);
    EXPECT_EQ(captured.Height(), 192);
    EXPECT_EQ(captured.MutablePixels()[0], 0xffff0000u);

    image->SetColor(ui::Color::Hex(0x0000ff));
    engine->Step();
    EXPECT_EQ(captured.MutablePixels()[0], 0xffff0000u) << "a capture is a copy, not the live frame";
    // The red and the blue frame count as one change each.
    EXPECT_EQ(render->FramesChanged(), 2u);
    engine->Step();
    EXPECT_EQ(render->FramesChanged(), 2u) << "an unchanged frame is not handed on";
}

TEST_F(RenderSystemTest, ACaptureRendersTheFrameWhenTheRendererIsOutOfTheFrameLoop) {
    render->Detach();
    SceneObject& canvas = MakeCanvas();
    ui::Image* image = ImageBox(canvas, "Red", 0, 0, 1080, 1920).Owner().GetComponent<ui::Image>();
    image->SetColor(ui::Color::Hex(0xff0000));
    engine->Step();
    // Changed after the last step, so green can appear only if the capture draws the frame itself.
    image->SetColor(ui::Color::Hex(0x00ff00));

    Texture captured;
    const auto id = engine->AddSystem(FramePhase::EndOfFrame, [&] { captured = CaptureScreen(); });
    engine->Step();
    engine->RemoveSystem(id);
    ASSERT_TRUE(captured.IsValid());
    EXPECT_EQ(captured.MutablePixels()[0], 0xff00ff00u);
}

TEST(CaptureScreen, IsEmptyAndSaysWhyWithoutARenderer) {
    LogCapture log;
    EXPECT_FALSE(CaptureScreen().IsValid());
    EXPECT_TRUE(log.Contains("render: screen capture without a renderer"));
}

}  // namespace
}  // namespace engine::render
