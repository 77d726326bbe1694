/*
 * Drives a button with raw pointer samples and checks its state, its drawn colour and its count of
 * clicks. Samples passed to Process take effect at once, so no engine step is needed between a
 * press and its check. A click needs an interactable button and a release over it.
 */
#include "engine/ui/button.h"

#include <gtest/gtest.h>

#include "tests/engine/ui/ui_fixture.h"

namespace engine::ui {
namespace {

using testing::UiTest;

// Each member is built from those above it, so their order must stay as it is.
struct ButtonTest : UiTest {
    SceneObject& canvas = MakeCanvas();
    UiRect& rect = ImageBox(canvas, "Button", 100, 100, 200, 100);
    Button& button = rect.Owner().AddComponent<Button>();
    Image& image = *rect.Owner().GetComponent<Image>();
    EventSystem& events = ui->Events();
    int clicks = 0;
    rx::Subscription sub = button.Clicked().Subscribe([this] { ++clicks; });
};

TEST_F(ButtonTest, ATapClicksOnce) {
    events.Process({PointerAction::Down, 0, {150, 150}, {}});
    EXPECT_EQ(button.CurrentState(), Button::State::Pressed);
    EXPECT_EQ(image.DrawColor(), button.pressedColor);  // the pressed state shows
    events.Process({PointerAction::Up, 0, {150, 150}, {}});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button.CurrentState(), Button::State::Normal);  // the finger has left
    EXPECT_EQ(image.DrawColor(), Color::White());
}

TEST_F(ButtonTest, NoClickWithoutAReleaseOverIt) {
    struct Case {
        const char* name;
        Vec2 release;
        bool interactable;
        int clicks;
    };
    const Case cases[] = {
        {"released elsewhere", {700, 700}, true, 0},
        {"not interactable", {150, 150}, false, 0},
        {"released over it", {160, 140}, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clicks = 0;
        button.SetInteractable(c.interactable);
        events.Process({PointerAction::Down, 0, {150, 150}, {}});
        // In the last case the pointer moves about 14 px between press and release, and the button
        // still clicks, because the release is over it.
        events.Process({PointerAction::Move, 0, c.release, {}});
        events.Process({PointerAction::Up, 0, c.release, {}});
        EXPECT_EQ(clicks, c.clicks);
    }
    clicks = 0;
    button.SetInteractable(false);
    EXPECT_EQ(button.CurrentState(), Button::State::Disabled);
    EXPECT_EQ(image.DrawColor(), button.disabledColor);
    // A click made from code is refused in the same way as one from a pointer.
    button.Click();
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, TheMouseHighlightsWhatItHovers) {
    // Hovering needs the mouse's id: a finger that is not down has no place on the screen.
    events.Process({PointerAction::Move, MOUSE_POINTER, {150, 150}, {}});
    EXPECT_EQ(button.CurrentState(), Button::State::Highlighted);
    events.Process({PointerAction::Move, MOUSE_POINTER, {10, 10}, {}});
    EXPECT_EQ(button.CurrentState(), Button::State::Normal);
}

}  // namespace
}  // namespace engine::ui
