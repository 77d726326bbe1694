// Small changed rectangles sent to an X window inside the request itself (XPutImage from the
// frame's memory), with nothing to wait for. SDL's present puts its shared-memory image and then
// waits for the server's reply (XSync), so that the shared pixels are not written again while the
// server still reads them: a round trip and two context switches each frame, which cost more than
// sending the few kilobytes of a blinking dot through the socket.
#pragma once

#include <SDL.h>
#include <cairo.h>

#include <memory>

#include "engine/render/damage.h"

namespace app::shell {

class X11DirectPut {
public:
    // Rectangles up to this many pixels in all, a frame, go this way; larger ones are cheaper
    // through shared memory.
    static constexpr long long MAX_PIXELS = 1 << 16;

    // Null when the window is not on an X server or its pixels are not 24-bit true colour in the
    // frame's channel order: SDL's own present then does everything.
    static std::unique_ptr<X11DirectPut> For(SDL_Window* window);
    ~X11DirectPut();
    X11DirectPut(const X11DirectPut&) = delete;
    X11DirectPut& operator=(const X11DirectPut&) = delete;

    // Sends the frame's rectangle r to (x, y) of the window; Flush sends what was queued.
    void Put(cairo_surface_t* frame, engine::render::PixelRect r, int x, int y);
    void Flush();

private:
    struct Connection;
    explicit X11DirectPut(std::unique_ptr<Connection> connection);
    std::unique_ptr<Connection> _x;
};

}  // namespace app::shell
