// Whether SDL's X connection may have something for the event pump. SDL's pump asks the server
// every frame (a poll, a read that finds nothing, Xlib's and SDL's code around them), which on a
// still screen costs more than the rest of the frame's input handling; one poll of the socket
// answers the same question.
#pragma once

#include <SDL.h>

#include <memory>

namespace app::shell {

class X11EventWatch {
public:
    // Null when the window is not on an X server: pump every frame then.
    static std::unique_ptr<X11EventWatch> For(SDL_Window* window);
    ~X11EventWatch();
    X11EventWatch(const X11EventWatch&) = delete;
    X11EventWatch& operator=(const X11EventWatch&) = delete;

    // True when the socket has bytes to read or Xlib holds events already read.
    bool MayHaveEvents() const;

private:
    struct Connection;
    explicit X11EventWatch(std::unique_ptr<Connection> connection);
    std::unique_ptr<Connection> _x;
};

}  // namespace app::shell
