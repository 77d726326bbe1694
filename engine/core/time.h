// Frame time and the drivers that produce it. Game code reads time through Engine::GetTime() (or
// engine::GetTime()); nothing reads the system clock directly. Headless runs and tests use the
// fixed step (1/60 s a frame by default); the window uses real time.
#pragma once

#include <chrono>
#include <cstdint>
#include <limits>

namespace engine {

// The clocks of the current frame. Values change only between frames.
struct Time {
    double time = 0;                  // game time in seconds since start, scaled by timeScale
    float deltaTime = 0;              // game seconds this frame (0 before the first frame)
    double unscaledTime = 0;          // seconds since start, not scaled
    float unscaledDeltaTime = 0;      // seconds this frame, not scaled
    double realtimeSinceStartup = 0;  // real-time clock: keeps running while game time is scaled
    float fixedDeltaTime = 0.02f;     // seconds per fixed step (50 steps a second)
    float timeScale = 1;              // 0 pauses game time; real time keeps going
    std::uint64_t frameCount = 0;     // frames begun so far; 1 during the first frame
};

// "Nothing to do until something else happens", as a rest length (see Engine::RestSeconds).
inline constexpr double REST_FOREVER = std::numeric_limits<double>::infinity();

// Real seconds from the start of the current frame until game time reaches `gameTime`: 0 when it
// has, REST_FOREVER while game time stands still.
inline double RealSecondsUntil(const Time& time, double gameTime) {
    if (gameTime <= time.time) return 0;
    if (!(time.timeScale > 0)) return REST_FOREVER;
    return (gameTime - time.time) / time.timeScale;
}

// Where a frame's length comes from.
class TimeDriver {
public:
    virtual ~TimeDriver() = default;
    // Seconds since the previous frame began; called once at the start of every frame.
    virtual double NextFrameSeconds() = 0;
    // The real-time clock in seconds since the driver was made.
    virtual double RealtimeSeconds() const = 0;
    // The loop is about to skip frames on purpose, for up to `seconds` (REST_FOREVER: until input
    // comes), because nothing was due in them: the frame after the rest counts the whole gap.
    virtual void Resting(double seconds) { (void)seconds; }
};

// Every frame is `step` seconds long, and the real-time clock moves with the frames. Tests can also
// move the real-time clock alone, as when the player leaves the app for a while.
class FixedStepDriver final : public TimeDriver {
public:
    explicit FixedStepDriver(double step = 1.0 / 60.0) : _step(step) {}
    double NextFrameSeconds() override;
    double RealtimeSeconds() const override { return _realtime; }
    // Moves the real-time clock without a frame (seconds, >= 0).
    void AdvanceRealtime(double seconds) { _realtime += seconds; }
    double Step() const { return _step; }
    void SetStep(double step) { _step = step; }

private:
    double _step;
    double _realtime = 0;
};

// Frames last as long as they really took, capped at maxDeltaSeconds so a stall (a debugger, a
// suspended laptop) does not fast-forward the game. A rest that the loop announced is no stall:
// the frame after it lasts the whole rest (the clock does not run while the machine sleeps).
class RealTimeDriver final : public TimeDriver {
public:
    explicit RealTimeDriver(double maxDeltaSeconds = 1.0 / 3.0);
    double NextFrameSeconds() override;
    double RealtimeSeconds() const override;
    void Resting(double seconds) override { _rest = seconds > 0 ? seconds : 0; }

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point _start;
    Clock::time_point _last;
    bool _first = true;
    double _maxDelta;
    double _rest = 0;
};

}  // namespace engine
