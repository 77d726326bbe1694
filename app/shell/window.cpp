#include "app/shell/window.h"

#include <SDL_syswm.h>

#if defined(DRAWFIX_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

#include "engine/core/log.h"

namespace app::shell {

using engine::Format;
using engine::Log;

namespace {

#if defined(DRAWFIX_X11) && defined(SDL_VIDEO_DRIVER_X11)
// A window property of one window id (XA_WINDOW), if the window has it.
bool WindowProperty(Display* display, ::Window of, Atom property, ::Window& out) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool ok = XGetWindowProperty(display, of, property, 0, 1, False, XA_WINDOW, &type, &format, &count,
                                       &after, &data) == Success &&
                    type == XA_WINDOW && format == 32 && count == 1 && data;
    if (ok) out = *reinterpret_cast<::Window*>(data);
    if (data) XFree(data);
    return ok;
}
#endif

// Whether the window manager (if any) makes windows full screen when SDL asks: on X, one that says
// so by the desktop conventions (a live check window, _NET_WM_STATE_FULLSCREEN among what it
// supports). Elsewhere SDL's full screen is taken to work.
bool WindowManagerDoesFullscreen(SDL_Window* window) {
#if defined(DRAWFIX_X11) && defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    Display* display = info.info.x11.display;
    const ::Window root = DefaultRootWindow(display);
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    const Atom supported = XInternAtom(display, "_NET_SUPPORTED", True);
    const Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", True);
    if (check == None || supported == None || fullscreen == None) return false;
    // A window manager that has gone leaves its property on the root behind; its check window
    // then no longer names itself.
    ::Window wm = 0, self = 0;
    if (!WindowProperty(display, root, check, wm) || !WindowProperty(display, wm, check, self) || self != wm)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(display, root, supported, 0, 4096, False, XA_ATOM, &type, &format, &count, &after,
                           &data) == Success &&
        type == XA_ATOM && format == 32 && data) {
        const Atom* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count && !found; ++i) found = atoms[i] == fullscreen;
    }
    if (data) XFree(data);
    return found;
#else
    (void)window;
    return true;
#endif
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowDef& def) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error(Format("shell: cannot open a window ({})", SDL_GetError()));
        return nullptr;
    }
    std::unique_ptr<Window> w(new Window());
    // Full screen is asked for once the window exists, when it is known whether a window manager
    // will do it.
    const std::uint32_t flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    w->_window = SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  def.width, def.height, flags);
    if (!w->_window) {
        Log::Error(Format("shell: cannot create the window ({})", SDL_GetError()));
        return nullptr;
    }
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
    if (def.fullscreen) w->ToggleFullscreen();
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
    if (_fullscreen) {
        if (_coveringScreen) {
            SDL_SetWindowSize(_window, _windowed.w, _windowed.h);
            SDL_SetWindowPosition(_window, _windowed.x, _windowed.y);
            _coveringScreen = false;
        } else if (SDL_SetWindowFullscreen(_window, 0) != 0) {
            Log::Warn(Format("shell: cannot leave full screen ({})", SDL_GetError()));
            return;
        }
        _fullscreen = false;
    } else if (WindowManagerDoesFullscreen(_window)) {
        if (SDL_SetWindowFullscreen(_window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
            Log::Warn(Format("shell: no full screen ({})", SDL_GetError()));
            return;
        }
        _fullscreen = true;
    } else {
        SDL_Rect screen{};
        const int display = SDL_GetWindowDisplayIndex(_window);
        if (display < 0 || SDL_GetDisplayBounds(display, &screen) != 0) {
            Log::Warn(Format("shell: no full screen: the screen's size is unknown ({})", SDL_GetError()));
            return;
        }
        SDL_GetWindowPosition(_window, &_windowed.x, &_windowed.y);
        SDL_GetWindowSize(_window, &_windowed.w, &_windowed.h);
        Log::Info("shell: no window manager does full screen here; the window covers the screen itself");
        SDL_SetWindowPosition(_window, screen.x, screen.y);
        SDL_SetWindowSize(_window, screen.w, screen.h);
        _coveringScreen = true;
        _fullscreen = true;
    }
    UpdateViewport();
    _exposed = true;
}

}  // namespace app::shell
