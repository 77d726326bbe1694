// The window's SDL events as the engine's input: mouse and touch become pointer samples (touch with
// the finger's id, so the event system can drop a second finger), the wheel a scroll, focus and
// minimise the engine's focus and pause; F11 toggles full screen, Esc or closing the window asks to
// quit. A listener (the session recorder) hears each pointer sample, focus and pause change just
// before the engine does.
#pragma once

#include <SDL.h>

#include "engine/render/viewport.h"
#include "engine/ui/event_system.h"

namespace app::shell {

class Runtime;
class Window;

class InputListener {
public:
    virtual ~InputListener() = default;
    // A sample about to be pushed into the event system, on a screen of width x height pixels.
    virtual void OnPointer(const engine::ui::PointerSample& sample, int width, int height) = 0;
    virtual void OnFocus(bool focused) = 0;
    virtual void OnPause(bool paused) = 0;
};

class InputTranslator {
public:
    InputTranslator(Runtime& rt, Window& window, InputListener* listener = nullptr);

    // Translates every event waiting; false when one of them asked to quit (the rest are still
    // translated).
    bool TranslatePending();
    // One event; false when it asks to quit.
    bool Translate(const SDL_Event& e);
    // Once the events of a frame are in: a window whose viewport changed resizes the runtime. The
    // samples of those events were placed in the viewport they were made in.
    void FollowViewport();

private:
    bool TranslateWindowEvent(const SDL_WindowEvent& e);
    void Pointer(engine::ui::PointerAction action, int id, double windowX, double windowY);
    void Focus(bool focused);
    void Pause(bool paused);

    Runtime& _rt;
    Window& _window;
    InputListener* _listener;
    engine::render::Viewport _viewport;
};

}  // namespace app::shell
