// The floors that the window's CPU figures are measured against (bench/window_cpu.sh runs this
// beside the game, in the same run): a program that does only one thing the game's loop does, with
// the game's own window code, until SIGTERM.
//   window_floor present W H   a 540x960 window presenting one W x H rectangle that changes at 60 Hz
//   window_floor loop          the window shown once, then a 60 Hz loop that polls its events and
//                              presents nothing
//   window_floor wait          the window shown once, then waiting on its events
// Each prints its resident memory once the window shows ("resident N KiB").
#include <SDL.h>
#include <cairo.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "app/shell/window.h"

namespace {

volatile std::sig_atomic_t quit = 0;
extern "C" void OnQuit(int) {
    quit = 1;
}

long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

bool PollQuit() {
    SDL_Event e;
    while (SDL_PollEvent(&e))
        if (e.type == SDL_QUIT) return true;
    return quit != 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    int rw = 32, rh = 22;
    if (mode == "present" && argc > 3) {
        rw = std::atoi(argv[2]);
        rh = std::atoi(argv[3]);
    }
    if ((mode != "present" && mode != "loop" && mode != "wait") || rw <= 0 || rh <= 0) {
        std::fprintf(stderr, "usage: window_floor present W H | loop | wait\n");
        return 2;
    }
    struct sigaction action {};
    action.sa_handler = OnQuit;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    auto window = app::shell::Window::Open({.title = "DrawFix floor", .width = 540, .height = 960});
    if (!window) {
        std::fprintf(stderr, "window_floor: no window (is there a display?)\n");
        return 1;
    }
    const engine::render::Viewport v = window->GetViewport();
    cairo_surface_t* frame = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, v.width, v.height);
    std::memset(cairo_image_surface_get_data(frame), 0xe0,
                static_cast<std::size_t>(cairo_image_surface_get_stride(frame)) * v.height);
    cairo_surface_mark_dirty(frame);
    window->Present(frame, {});
    std::printf("resident %ld KiB\n", ResidentKiB());
    std::fflush(stdout);

    using Clock = std::chrono::steady_clock;
    constexpr auto FRAME = std::chrono::microseconds(16667);
    Clock::time_point next = Clock::now();
    const engine::render::PixelRect rect{v.width / 2 - rw / 2, 80, v.width / 2 - rw / 2 + rw, 80 + rh};
    std::uint32_t colour = 0xff3ddc97;
    while (!PollQuit()) {
        if (mode == "wait") {
            SDL_WaitEventTimeout(nullptr, 500);
            continue;
        }
        if (mode == "present") {
            // A pulse: the rectangle's pixels change every frame, as the game's moving dot does.
            colour ^= 0x00101010;
            auto* pixels = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(frame));
            const int stride = cairo_image_surface_get_stride(frame) / 4;
            for (int y = rect.y0; y < rect.y1; ++y)
                for (int x = rect.x0; x < rect.x1; ++x) pixels[y * stride + x] = colour;
            cairo_surface_mark_dirty(frame);
            window->Present(frame, {rect});
        }
        next += FRAME;
        const Clock::time_point now = Clock::now();
        if (next > now)
            std::this_thread::sleep_until(next);
        else
            next = now;
    }
    cairo_surface_destroy(frame);
    window.reset();
    SDL_Quit();
    return 0;
}
