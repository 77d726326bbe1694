/*
 * Tells cheaply whether pumping SDL's events could find anything, by looking at Xlib's queue and
 * then at the connection's socket. It reads and removes nothing, so the events stay for SDL's
 * pump. Builds without X11 support get no watch object from For.
 */
#include "app/shell/x11_event_watch.h"

#include <SDL_syswm.h>

#if defined(DRAWFIX_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <poll.h>
#endif

namespace app::shell {

#if defined(DRAWFIX_X11) && defined(SDL_VIDEO_DRIVER_X11)

struct X11EventWatch::Connection {
    Display* display = nullptr;  // SDL's own
    int fd = -1;
};

std::unique_ptr<X11EventWatch> X11EventWatch::For(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    auto x = std::make_unique<Connection>();
    x->display = info.info.x11.display;
    // The socket under SDL's connection, borrowed for polling and never closed here.
    x->fd = ConnectionNumber(x->display);
    if (x->fd < 0) return nullptr;
    return std::unique_ptr<X11EventWatch>(new X11EventWatch(std::move(x)));
}

X11EventWatch::X11EventWatch(std::unique_ptr<Connection> connection) : _x(std::move(connection)) {}
X11EventWatch::~X11EventWatch() = default;

bool X11EventWatch::MayHaveEvents() const {
    // Checked first because events Xlib has already read no longer make the socket readable;
    // QueuedAlready does no I/O.
    if (XEventsQueued(_x->display, QueuedAlready) > 0) return true;
    pollfd p{.fd = _x->fd, .events = POLLIN, .revents = 0};
    // An error or a hang-up is the pump's to find and report.
    return ::poll(&p, 1, 0) != 0;
}

#else

struct X11EventWatch::Connection {};

std::unique_ptr<X11EventWatch> X11EventWatch::For(SDL_Window*) {
    return nullptr;
}
X11EventWatch::X11EventWatch(std::unique_ptr<Connection> connection) : _x(std::move(connection)) {}
X11EventWatch::~X11EventWatch() = default;
// True is the cautious answer: a needless pump costs time, a skipped one loses input.
bool X11EventWatch::MayHaveEvents() const {
    return true;
}

#endif

}  // namespace app::shell
