#include "app/shell/window.h"

#include "engine/core/log.h"

namespace app::shell {

using engine::Format;
using engine::Log;

std::unique_ptr<Window> Window::Open(const WindowDef& def) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error(Format("shell: cannot open a window ({})", SDL_GetError()));
        return nullptr;
    }
    std::unique_ptr<Window> w(new Window());
    std::uint32_t flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (def.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    w->_window = SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  def.width, def.height, flags);
    if (!w->_window) {
        Log::Error(Format("shell: cannot create the window ({})", SDL_GetError()));
        return nullptr;
    }
    w->_fullscreen = def.fullscreen;
    SDL_SetWindowMinimumSize(w->_window, 90, 160);
    // The frame is drawn by Cairo and only copied 1:1 into the window, so SDL's software
    // renderer is all it takes; a GL driver would add start-up time and tens of MiB for nothing.
    // No vsync: the loop paces itself, and presents only changed frames anyway.
    w->_renderer = SDL_CreateRenderer(w->_window, -1, SDL_RENDERER_SOFTWARE);
    if (!w->_renderer) w->_renderer = SDL_CreateRenderer(w->_window, -1, 0);
    if (!w->_renderer) {
        Log::Error(Format("shell: cannot draw into the window ({})", SDL_GetError()));
        return nullptr;
    }
    w->UpdateViewport();
    return w;
}

Window::~Window() {
    if (_texture) SDL_DestroyTexture(_texture);
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_window) SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::UpdateViewport() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(_renderer, &w, &h);
    const engine::render::Viewport v = engine::render::FitViewport(w, h);
    if (v == _viewport) return false;
    _viewport = v;
    _exposed = true;
    return true;
}

void Window::Present(cairo_surface_t* frame, const std::vector<engine::render::PixelRect>& damaged) {
    const int fw = cairo_image_surface_get_width(frame);
    const int fh = cairo_image_surface_get_height(frame);
    if (!_texture || fw != _textureWidth || fh != _textureHeight) {
        if (_texture) SDL_DestroyTexture(_texture);
        // Cairo's ARGB32 is SDL's ARGB8888 in native byte order; the frame is opaque, so its
        // premultiplication does not show.
        _texture =
            SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, fw, fh);
        _textureWidth = fw;
        _textureHeight = fh;
        _exposed = true;
        if (!_texture) {
            Log::Error(Format("shell: cannot make a {}x{} window texture ({})", fw, fh, SDL_GetError()));
            return;
        }
    }
    cairo_surface_flush(frame);
    const unsigned char* pixels = cairo_image_surface_get_data(frame);
    const int stride = cairo_image_surface_get_stride(frame);
    if (_exposed) {
        SDL_UpdateTexture(_texture, nullptr, pixels, stride);
    } else {
        for (const engine::render::PixelRect& r : damaged) {
            const SDL_Rect rect{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
            SDL_UpdateTexture(_texture, &rect, pixels + r.y0 * stride + r.x0 * 4, stride);
        }
    }
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
    SDL_RenderClear(_renderer);
    const SDL_Rect to{_viewport.x, _viewport.y, _viewport.width, _viewport.height};
    SDL_RenderCopy(_renderer, _texture, nullptr, &to);
    SDL_RenderPresent(_renderer);
    _exposed = false;
}

void Window::ToggleFullscreen() {
    _fullscreen = !_fullscreen;
    SDL_SetWindowFullscreen(_window, _fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    UpdateViewport();
    _exposed = true;
}

}  // namespace app::shell
