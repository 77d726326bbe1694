#include "app/shell/frame_pacer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <thread>

#include "app/shell/signals.h"
#include "engine/core/engine.h"

namespace app::shell {

namespace {

// The longest single wait on the window's events: a quit signal that lands just before a wait
// begins is seen within this.
constexpr auto LONGEST_WAIT = std::chrono::milliseconds(500);

}  // namespace

void FramePacer::Wait() {
    const double rest = _recording ? 0 : _engine.RestSeconds();
    if (rest > std::chrono::duration<double>(FRAME).count()) {
        Rest(rest);
        return;
    }
    _next += FRAME;
    const Clock::time_point now = Clock::now();
    if (_next > now) {
        std::this_thread::sleep_until(_next);
    } else {
        _next = now;  // a slow frame does not make the next ones hurry
    }
}

void FramePacer::Rest(double rest) {
    Clock::time_point wake = Clock::time_point::max();
    if (rest < engine::REST_FOREVER) {
        const double frame = std::chrono::duration<double>(FRAME).count();
        const auto ticks = static_cast<long long>(std::ceil(std::min(rest, 1e6) / frame - 1e-6));
        wake = _next + FRAME * ticks;
    }
    _engine.Driver().Resting(rest);
    while (!QuitRequested()) {
        const Clock::time_point now = Clock::now();
        if (now >= wake) {
            _next = wake;
            return;
        }
        const auto left = std::min<Clock::duration>(wake - now, LONGEST_WAIT);
        const int ms = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
        if (SDL_WaitEventTimeout(nullptr, std::max(1, ms)) == 1) break;
    }
    _next = Clock::now();
}

}  // namespace app::shell
