/*
 * Puts rectangles of a cairo frame into an X11 window with plain Xlib calls on the connection SDL
 * already holds. For checks the window and its visual once and makes the graphics context; Put
 * then wraps the frame's memory without copying it first and queues requests, and Flush pushes
 * them out. Without X11 support in the build, For returns null and the rest are stubs.
 */
#include "app/shell/x11_direct_put.h"

#include <SDL_syswm.h>

#if defined(DRAWFIX_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace app::shell {

#if defined(DRAWFIX_X11) && defined(SDL_VIDEO_DRIVER_X11)

struct X11DirectPut::Connection {
    Display* display = nullptr;  // SDL's: requests stay in order with its own
    ::Window window = 0;
    // The one X resource this struct owns; the display and window stay SDL's.
    GC gc = nullptr;
    int depth = 24;
};

std::unique_ptr<X11DirectPut> X11DirectPut::For(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL reads this version to know the struct's layout, so it must be set before the query.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    auto x = std::make_unique<Connection>();
    x->display = info.info.x11.display;
    x->window = info.info.x11.window;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(x->display, x->window, &attributes) || !attributes.visual) return nullptr;
    const Visual* v = attributes.visual;
    // Cairo's ARGB32 in native byte order is what such a visual takes from a 32-bit image. SDL may
    // pick a direct-colour visual (for gamma ramps): the pixel values sent are SDL's own either way.
    if ((attributes.depth != 24 && attributes.depth != 32) ||
        (v->c_class != TrueColor && v->c_class != DirectColor) || v->red_mask != 0xff0000 ||
        v->green_mask != 0xff00 || v->blue_mask != 0xff)
        return nullptr;
    // Kept for Put, because XPutImage in ZPixmap format fails with BadMatch unless image and
    // window depths agree.
    x->depth = attributes.depth;
    x->gc = XCreateGC(x->display, x->window, 0, nullptr);
    if (!x->gc) return nullptr;
    return std::unique_ptr<X11DirectPut>(new X11DirectPut(std::move(x)));
}

X11DirectPut::X11DirectPut(std::unique_ptr<Connection> connection) : _x(std::move(connection)) {}

// Uses SDL's display, so this object must go before SDL closes that connection.
X11DirectPut::~X11DirectPut() {
    if (_x && _x->gc) XFreeGC(_x->display, _x->gc);
}

void X11DirectPut::Put(cairo_surface_t* frame, engine::render::PixelRect r, int x, int y) {
    // A header on the stack over cairo's pixels: XDestroyImage must not be called on it, as it
    // would free both.
    XImage image{};
    image.width = cairo_image_surface_get_width(frame);
    image.height = cairo_image_surface_get_height(frame);
    image.format = ZPixmap;
    image.data = reinterpret_cast<char*>(cairo_image_surface_get_data(frame));
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // Describes the client's pixels; Xlib swaps them if the server's order differs.
    image.byte_order = LSBFirst;
#else
    image.byte_order = MSBFirst;
#endif
    image.bitmap_unit = 32;
    image.bitmap_bit_order = image.byte_order;
    image.bitmap_pad = 32;
    image.depth = _x->depth;
    image.bytes_per_line = cairo_image_surface_get_stride(frame);
    image.bits_per_pixel = 32;
    image.red_mask = 0xff0000;
    image.green_mask = 0xff00;
    image.blue_mask = 0xff;
    // Fills in the image's function pointers, which XPutImage needs, and rejects inconsistent
    // fields.
    if (!XInitImage(&image)) return;
    // x1 and y1 are exclusive: x0 = 10, x1 = 14 sends 4 columns. Both must be no less than x0 and
    // y0, since the differences become unsigned.
    XPutImage(_x->display, _x->window, _x->gc, &image, r.x0, r.y0, x, y, static_cast<unsigned>(r.x1 - r.x0),
              static_cast<unsigned>(r.y1 - r.y0));
}

void X11DirectPut::Flush() {
    XFlush(_x->display);
}

#else

// Left empty, but defined so that unique_ptr can delete a complete type.
struct X11DirectPut::Connection {};

std::unique_ptr<X11DirectPut> X11DirectPut::For(SDL_Window*) {
    return nullptr;
}
X11DirectPut::X11DirectPut(std::unique_ptr<Connection> connection) : _x(std::move(connection)) {}
X11DirectPut::~X11DirectPut() = default;
void X11DirectPut::Put(cairo_surface_t*, engine::render::PixelRect, int, int) {}
void X11DirectPut::Flush() {}

#endif

}  // namespace app::shell
