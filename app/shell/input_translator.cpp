/*
 * Turns the window's SDL events into pointer samples for the UI and into focus, pause and shown
 * changes for the engine. TranslatePending empties SDL's queue through Translate, which passes
 * window events on to TranslateWindowEvent; a false from either means that the program should
 * leave. Clicks, moves and touches are mapped through the viewport kept here, then go to the
 * listener, if there is one, and after it to the UI. A resize event updates the window's viewport
 * at once, but the mapping and the runtime's size change together, when FollowViewport is called.
 */
#include "app/shell/input_translator.h"

#include "app/shell/runtime.h"
#include "app/shell/window.h"
#include "engine/prefs/prefs_store.h"

namespace app::shell {

namespace ui = engine::ui;

InputTranslator::InputTranslator(Runtime& rt, Window& window, InputListener* listener)
    : _rt(rt), _window(window), _listener(listener), _viewport(window.GetViewport()) {}

bool InputTranslator::TranslatePending() {
    bool running = true;
    SDL_Event e;
    // A quit does not stop the loop: the events queued behind it are still handled, and the answer
    // stays false.
    while (SDL_PollEvent(&e))
        if (!Translate(e)) running = false;
    return running;
}

void InputTranslator::FollowViewport() {
    // Comparing first means that several resize events between two calls cost one Resize, and none
    // if the size came back to what it was.
    if (_window.GetViewport() == _viewport) return;
    _viewport = _window.GetViewport();
    _rt.Resize(_viewport.width, _viewport.height);
}

bool InputTranslator::Translate(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            return false;
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_F11) _window.ToggleFullscreen();
            // No screen of the game takes Esc back yet, so Esc leaves.
            return e.key.keysym.sym != SDLK_ESCAPE;
        case SDL_WINDOWEVENT:
            return TranslateWindowEvent(e.window);
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // SDL also reports touches as mouse events, marked with this id. The finger cases
            // below handle them already, so without the check one tap would press twice.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            Pointer(e.type == SDL_MOUSEBUTTONDOWN ? ui::PointerAction::Down : ui::PointerAction::Up,
                    ui::MOUSE_POINTER, e.button.x, e.button.y);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            Pointer(ui::PointerAction::Move, ui::MOUSE_POINTER, e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEWHEEL:
            // SDL's x and y here are amounts turned, not a place, so the scroll happens where the
            // pointer was last. It goes straight to the UI and not to the listener.
            _rt.Ui().Events().Push(
                {.action = ui::PointerAction::Scroll,
                 .pointerId = ui::MOUSE_POINTER,
                 .position = _rt.Ui().Events().PointerPosition(),
                 .scrollDelta = {static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)}});
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            int w = 0, h = 0;
            _window.PixelSize(w, h);
            const ui::PointerAction action = e.type == SDL_FINGERDOWN ? ui::PointerAction::Down
                                             : e.type == SDL_FINGERUP ? ui::PointerAction::Up
                                                                      : ui::PointerAction::Move;
            // SDL gives finger positions as fractions of the window, so 0.5 of a width of 1080 is
            // 540. Its finger ids are 64 bits wide; the mask keeps the low 31, which fit an int
            // and cannot be negative.
            Pointer(action, static_cast<int>(e.tfinger.fingerId & 0x7fffffff), e.tfinger.x * w,
                    e.tfinger.y * h);
            break;
        }
        default:
            break;
    }
    return true;
}

bool InputTranslator::TranslateWindowEvent(const SDL_WindowEvent& e) {
    engine::Engine& engine = _rt.GetEngine();
    switch (e.event) {
        case SDL_WINDOWEVENT_EXPOSED:
            _window.MarkExposed();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            _window.UpdateViewport();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            Focus(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            Focus(false);
            // Changed preferences are written as the focus goes, so they are kept even if the
            // program is ended while in the background.
            engine::prefs::FlushDirtyPrefs();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            // Minimising both pauses the game and marks it as not shown; a window that is merely
            // hidden is not paused.
            Pause(true);
            engine.SetShown(false);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            Pause(false);
            engine.SetShown(true);
            break;
        case SDL_WINDOWEVENT_HIDDEN:
            engine.SetShown(false);
            break;
        case SDL_WINDOWEVENT_SHOWN:
            engine.SetShown(true);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            return false;
        default:
            break;
    }
    return true;
}

void InputTranslator::Pointer(ui::PointerAction action, int id, double windowX, double windowY) {
    double sx = 0, sy = 0;
    _viewport.ToScreen(windowX, windowY, sx, sy);
    const ui::PointerSample sample{.action = action,
                                   .pointerId = id,
                                   .position = {static_cast<float>(sx), static_cast<float>(sy)},
                                   .scrollDelta = {}};
    if (_listener) _listener->OnPointer(sample, _viewport.width, _viewport.height);
    _rt.Ui().Events().Push(sample);
}

void InputTranslator::Focus(bool focused) {
    if (_listener) _listener->OnFocus(focused);
    _rt.GetEngine().SetApplicationFocus(focused);
}

void InputTranslator::Pause(bool paused) {
    if (_listener) _listener->OnPause(paused);
    _rt.GetEngine().SetApplicationPause(paused);
}

}  // namespace app::shell
