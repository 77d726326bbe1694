// The desktop window: an SDL2 window that shows the portrait frame letterboxed at any size, with
// full screen on F11. It presents only when told that the frame changed (or after an expose), and
// then only the rectangles that changed: a present is priced by the pixels it sends to the display.
#pragma once

#include <SDL.h>
#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/damage.h"
#include "engine/render/viewport.h"

namespace app::shell {
class X11DirectPut;
}

namespace app::shell {

struct WindowDef {
    std::string title = "DrawFix";
    int width = 540, height = 960;  // window pixels; the frame inside keeps the portrait aspect
    bool fullscreen = false;
};

// What the window has sent to the display so far (the floor benchmark reads it too).
struct PresentStats {
    std::uint64_t presents = 0;
    std::uint64_t rects = 0;
    long long pixels = 0;
};

class Window {
public:
    // Opens the window; nullptr and a "shell: ..." log line when there is no display.
    static std::unique_ptr<Window> Open(const WindowDef& def);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The canvas's place in the window, in window pixels; the frame should be this size.
    const engine::render::Viewport& GetViewport() const { return _viewport; }
    // Recomputes the viewport from the window's size; true when it changed.
    bool UpdateViewport();
    // The window's size in pixels.
    void PixelSize(int& width, int& height) const;

    // Shows the frame. damaged lists what changed since the last present, in frame pixels; only
    // those rectangles are copied and sent (all of the window after a resize or an expose,
    // whatever the list says). An empty list sends nothing.
    void Present(cairo_surface_t* frame, const std::vector<engine::render::PixelRect>& damaged);
    // The next Present sends the whole window (expose, resize).
    void MarkExposed() { _exposed = true; }
    bool NeedsPresent() const { return _exposed; }
    const PresentStats& Stats() const { return _stats; }

    // Full screen and back. Under a window manager that does full screen, SDL's desktop full
    // screen; on an X server without one (which would leave the window as it is while the game drew
    // for the whole screen) the window itself is moved and sized to cover the screen, and put back.
    void ToggleFullscreen();
    bool IsFullscreen() const { return _fullscreen; }
    SDL_Window* Handle() const { return _window; }
    std::uint32_t Id() const { return SDL_GetWindowID(_window); }

private:
    Window() = default;
    // Copies the frame's rectangle r into the window surface at the viewport; false when it lies
    // outside either.
    bool CopyRect(SDL_Surface* surface, cairo_surface_t* frame, engine::render::PixelRect r, SDL_Rect& out);

    SDL_Window* _window = nullptr;
    engine::render::Viewport _viewport;
    bool _fullscreen = false;
    bool _exposed = true;
    bool _coveringScreen = false;  // full screen made by hand (no window manager to do it)
    SDL_Rect _windowed{};          // where the window was before it covered the screen
    std::vector<SDL_Rect> _rects;
    std::unique_ptr<X11DirectPut> _direct;  // small rectangles go straight to an X server
    PresentStats _stats;
};

}  // namespace app::shell
