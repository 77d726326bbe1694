// The window's pace: a frame every 1/60 s, waited out after each. When nothing will move for a
// while (no tween, animation, particle, task or timer due: Engine::RestSeconds) the frames in which
// nothing would happen are skipped: the pacer sleeps on the window's events until input comes or
// the frame tick at or after the next due time, so a still screen costs next to nothing. The
// frames that do run see the same game time as before: the one after a rest lasts the whole rest.
// A recorded session counts frames, so it never rests.
#pragma once

#include <chrono>

namespace engine {
class Engine;
}

namespace app::shell {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr auto FRAME = std::chrono::microseconds(16667);

    FramePacer(engine::Engine& engine, bool recording)
        : _engine(engine), _recording(recording), _next(Clock::now()) {}

    // After a frame: waits until the next one should begin.
    void Wait();

private:
    // Sleeps until the frame tick at or after `rest` seconds from the frame that began at _next,
    // or until an event comes or a quit is asked for; the next frame begins then.
    void Rest(double rest);

    engine::Engine& _engine;
    bool _recording;
    Clock::time_point _next;
};

}  // namespace app::shell
