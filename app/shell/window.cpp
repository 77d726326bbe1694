// The frame goes into SDL's window surface (on X, a shared-memory image of the window) and only the
// rectangles that changed are copied there and sent to the display. An SDL renderer would clear,
// copy and send the whole window on every present, which costs 15 to 25 frame copies even when a
// 32 x 22 dot is all that moved.
#include "app/shell/window.h"

#include <SDL_syswm.h>
#include <algorithm>
#include <cstring>

#if defined(DRAWFIX_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

#include "app/shell/x11_direct_put.h"
#include "engine/core/log.h"

namespace app::shell {

using engine::Format;
using engine::Log;
using engine::render::PixelRect;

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
    // SDL's own framebuffer, not one emulated through a GL renderer: that would add start-up time
    // and tens of MiB for pixels that Cairo has drawn already.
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
    if (!SDL_GetWindowSurface(w->_window)) {
        Log::Error(Format("shell: cannot draw into the window ({})", SDL_GetError()));
        return nullptr;
    }
    w->_direct = X11DirectPut::For(w->_window);
    if (def.fullscreen) w->ToggleFullscreen();
    w->UpdateViewport();
    return w;
}

Window::~Window() {
    _direct.reset();  // its graphics context lives on SDL's display connection
    if (_window) SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::PixelSize(int& width, int& height) const {
    SDL_GetWindowSizeInPixels(_window, &width, &height);
}

bool Window::UpdateViewport() {
    int w = 0, h = 0;
    PixelSize(w, h);
    const engine::render::Viewport v = engine::render::FitViewport(w, h);
    if (v == _viewport) return false;
    _viewport = v;
    _exposed = true;
    return true;
}

bool Window::CopyRect(SDL_Surface* surface, cairo_surface_t* frame, PixelRect r, SDL_Rect& out) {
    const int fw = cairo_image_surface_get_width(frame);
    const int fh = cairo_image_surface_get_height(frame);
    // The frame may lag a resize by a frame: show what fits of it.
    r = r.Intersect({0, 0, std::min(fw, _viewport.width), std::min(fh, _viewport.height)});
    r = r.Intersect(PixelRect{0, 0, surface->w, surface->h}.Shifted(-_viewport.x, -_viewport.y));
    if (r.IsEmpty()) return false;
    const unsigned char* src = cairo_image_surface_get_data(frame);
    const int srcStride = cairo_image_surface_get_stride(frame);
    src += static_cast<std::ptrdiff_t>(r.y0) * srcStride + r.x0 * 4;
    auto* dst = static_cast<unsigned char*>(surface->pixels);
    const int x = _viewport.x + r.x0, y = _viewport.y + r.y0, w = r.x1 - r.x0, h = r.y1 - r.y0;
    // Cairo's ARGB32 is SDL's ARGB8888 in native byte order, and the frame is opaque, so on the
    // usual 24-bit visual (RGB888, alpha ignored) it is a plain copy of rows.
    const Uint32 format = surface->format->format;
    if (format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888) {
        dst += static_cast<std::ptrdiff_t>(y) * surface->pitch + x * 4;
        for (int row = 0; row < h; ++row)
            std::memcpy(dst + static_cast<std::ptrdiff_t>(row) * surface->pitch,
                        src + static_cast<std::ptrdiff_t>(row) * srcStride, static_cast<std::size_t>(w) * 4);
    } else {
        dst += static_cast<std::ptrdiff_t>(y) * surface->pitch + x * surface->format->BytesPerPixel;
        SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_ARGB8888, src, srcStride, format, dst, surface->pitch);
    }
    out = {x, y, w, h};
    return true;
}

void Window::Present(cairo_surface_t* frame, const std::vector<PixelRect>& damaged) {
    SDL_Surface* surface = SDL_GetWindowSurface(_window);  // made anew after a resize
    if (!surface) {
        Log::Error(Format("shell: cannot draw into the window ({})", SDL_GetError()));
        return;
    }
    cairo_surface_flush(frame);
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    _rects.clear();
    SDL_Rect rect;
    if (_exposed) {
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        CopyRect(surface, frame, {0, 0, _viewport.width, _viewport.height}, rect);
        _rects.push_back({0, 0, surface->w, surface->h});
    } else {
        for (const PixelRect& r : damaged) {
            if (CopyRect(surface, frame, r, rect)) _rects.push_back(rect);
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    const bool wasExposed = _exposed;
    _exposed = false;
    if (_rects.empty()) return;
    long long pixels = 0;
    for (const SDL_Rect& r : _rects) pixels += static_cast<long long>(r.w) * r.h;
    // The window surface holds the same pixels either way, so a later present of SDL's is whole.
    if (_direct && !wasExposed && pixels <= X11DirectPut::MAX_PIXELS) {
        for (const SDL_Rect& r : _rects) {
            const int fx = r.x - _viewport.x, fy = r.y - _viewport.y;
            _direct->Put(frame, {fx, fy, fx + r.w, fy + r.h}, r.x, r.y);
        }
        _direct->Flush();
    } else if (SDL_UpdateWindowSurfaceRects(_window, _rects.data(), static_cast<int>(_rects.size())) != 0) {
        Log::Error(Format("shell: cannot show the frame ({})", SDL_GetError()));
        _exposed = true;  // try the whole window again next time
        return;
    }
    ++_stats.presents;
    _stats.rects += _rects.size();
    _stats.pixels += pixels;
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
