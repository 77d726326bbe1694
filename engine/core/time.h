// Frame time and the drivers that produce it. Game code reads time through Engine::GetTime() (or
// engine::GetTime()); nothing reads the system clock directly. Headless runs and tests use the
// fixed step (1/60 s a frame by default); the window uses real time.
#pragma once

#include <chrono>
#include <cstdint>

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

// Where a frame's length comes from.
class TimeDriver {
public:
    virtual ~TimeDriver() = default;
    // Seconds since the previous frame began; called once at the start of every frame.
    virtual double NextFrameSeconds() = 0;
    // The real-time clock in seconds since the driver was made.
    virtual double RealtimeSeconds() const = 0;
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
// suspended laptop) does not fast-forward the game.
class RealTimeDriver final : public TimeDriver {
public:
    explicit RealTimeDriver(double maxDeltaSeconds = 1.0 / 3.0);
    double NextFrameSeconds() override;
    double RealtimeSeconds() const override;

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point _start;
    Clock::time_point _last;
    bool _first = true;
    double _maxDelta;
};

}  // namespace engine
