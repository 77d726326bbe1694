// The window shows exactly the frame's pixels whichever way a present travels: a small changed
// rectangle straight to the X server in the request, a large one through SDL's shared memory. Each
// case runs on a private Xvfb that the test starts itself.
// GoogleTest first: Xlib's macros (None, Bool) would break its headers.
#include <gtest/gtest.h>
// clang-format off
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>
// clang-format on
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "app/shell/window.h"

extern char** environ;

namespace {

using engine::render::PixelRect;

// Xvfb on a display number it picks itself (-displayfd), gone with the object. Servers started at
// the same moment by other tests can race for a number, and the loser dies: it is started again.
class PrivateDisplay {
public:
    PrivateDisplay() {
        for (int attempt = 0; attempt < 5 && !_ready; ++attempt) Start();
    }
    ~PrivateDisplay() { Stop(); }
    const std::string& Name() const { return _display; }
    bool Ready() const { return _ready; }

private:
    void Start() {
        Stop();
        int fds[2];
        if (pipe(fds) != 0) return;
        const std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb",        "-displayfd", fd.c_str(), "-screen", "0",
                              "800x1000x24", "-nolisten",  "tcp",      nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const bool spawned =
            posix_spawnp(&_pid, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (!spawned) _pid = 0;
        std::string number;
        char c;
        while (spawned && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) return;
        _display = ":" + number;
        for (int i = 0; i < 100 && waitpid(_pid, nullptr, WNOHANG) == 0; ++i) {
            if (Display* d = XOpenDisplay(_display.c_str())) {
                XCloseDisplay(d);
                _ready = true;
                return;
            }
            usleep(50'000);
        }
    }
    void Stop() {
        if (_pid > 0) {
            kill(_pid, SIGTERM);
            waitpid(_pid, nullptr, 0);
        }
        _pid = 0;
    }

    pid_t _pid = 0;
    bool _ready = false;
    std::string _display;
};

void Paint(cairo_surface_t* frame, PixelRect r, std::uint32_t seed) {
    auto* px = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(frame));
    const int stride = cairo_image_surface_get_stride(frame) / 4;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x)
            px[y * stride + x] = 0xff000000u | ((x * 2654435761u ^ y * 40503u ^ seed) & 0xffffffu);
    cairo_surface_mark_dirty(frame);
}

// How many of the window's pixels differ from the frame's (the viewport fills the window).
int Differences(SDL_Window* window, cairo_surface_t* frame) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return -1;
    const int w = cairo_image_surface_get_width(frame), h = cairo_image_surface_get_height(frame);
    XSync(info.info.x11.display, False);
    XImage* shown = XGetImage(info.info.x11.display, info.info.x11.window, 0, 0, w, h, AllPlanes, ZPixmap);
    if (!shown) return -1;
    const auto* px = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(frame));
    const int stride = cairo_image_surface_get_stride(frame) / 4;
    int differ = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            differ += (XGetPixel(shown, x, y) & 0xffffff) != (px[y * stride + x] & 0xffffff);
    XDestroyImage(shown);
    return differ;
}

TEST(WindowPresent, TheWindowShowsTheFramesPixelsForSmallAndLargeChanges) {
    PrivateDisplay display;
    if (display.Name().empty()) GTEST_SKIP() << "no Xvfb to open a window on";
    ASSERT_TRUE(display.Ready()) << "no Xvfb took a connection (last tried " << display.Name() << ")";
    setenv("DISPLAY", display.Name().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    auto window = app::shell::Window::Open({.title = "DrawFix window test", .width = 450, .height = 800});
    ASSERT_TRUE(window);
    const auto v = window->GetViewport();
    ASSERT_EQ(v.width, 450);
    ASSERT_EQ(v.height, 800);
    cairo_surface_t* frame = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, v.width, v.height);
    Paint(frame, {0, 0, v.width, v.height}, 1);
    window->Present(frame, {});  // the first present sends the whole window
    EXPECT_EQ(Differences(window->Handle(), frame), 0);

    struct Case {
        const char* what;
        std::vector<PixelRect> changed;
    };
    const Case cases[] = {
        {"a dot", {{200, 100, 235, 125}}},
        {"two small rectangles", {{0, 0, 16, 16}, {434, 784, 450, 800}}},
        {"a rectangle too large for the request", {{10, 10, 410, 400}}},
        {"a large and a small one", {{0, 300, 450, 600}, {5, 5, 9, 9}}},
    };
    std::uint32_t seed = 2;
    for (const Case& c : cases) {
        for (const PixelRect& r : c.changed) Paint(frame, r, seed++);
        const auto before = window->Stats().presents;
        window->Present(frame, c.changed);
        EXPECT_EQ(window->Stats().presents, before + 1) << c.what;
        EXPECT_EQ(Differences(window->Handle(), frame), 0) << c.what;
    }
    cairo_surface_destroy(frame);
    window.reset();
    SDL_Quit();
}

}  // namespace
