// The desktop window: an SDL2 window that shows the portrait frame letterboxed at any size, with
// full screen on F11. It presents only when told that the frame changed (or after an expose), since
// a present costs 15-25 frame copies whatever it shows.
#pragma once

#include <SDL.h>
#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/damage.h"
#include "engine/render/viewport.h"

namespace app::shell {

struct WindowDef {
    std::string title = "DrawFix";
    int width = 540, height = 960;  // window pixels; the frame inside keeps the portrait aspect
    bool fullscreen = false;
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

    // Shows the frame. damaged lists what changed since the last present (all of it after a
    // resize or an expose, whatever the list says).
    void Present(cairo_surface_t* frame, const std::vector<engine::render::PixelRect>& damaged);
    // The next Present uploads and shows the whole frame (expose, resize).
    void MarkExposed() { _exposed = true; }
    bool NeedsPresent() const { return _exposed; }

    // Full screen and back. Under a window manager that does full screen, SDL's desktop full
    // screen; on an X server without one (which would leave the window as it is while the game drew
    // for the whole screen) the window itself is moved and sized to cover the screen, and put back.
    void ToggleFullscreen();
    bool IsFullscreen() const { return _fullscreen; }
    SDL_Window* Handle() const { return _window; }
    std::uint32_t Id() const { return SDL_GetWindowID(_window); }

private:
    Window() = default;
    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    SDL_Texture* _texture = nullptr;
    int _textureWidth = 0, _textureHeight = 0;
    engine::render::Viewport _viewport;
    bool _fullscreen = false;
    bool _exposed = true;
    bool _coveringScreen = false;  // full screen made by hand (no window manager to do it)
    SDL_Rect _windowed{};          // where the window was before it covered the screen
};

}  // namespace app::shell
