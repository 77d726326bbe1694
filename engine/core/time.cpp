/*
 * Turns a constant step, or successive readings of a steady clock, into frame lengths.
 */
#include "engine/core/time.h"

#include <algorithm>
#include <utility>

namespace engine {

double FixedStepDriver::NextFrameSeconds() {
    _realtime += _step;
    return _step;
}

RealTimeDriver::RealTimeDriver(double maxDeltaSeconds)
    : _start(Clock::now()), _last(_start), _maxDelta(maxDeltaSeconds) {}

double RealTimeDriver::NextFrameSeconds() {
    const Clock::time_point now = Clock::now();
    const double dt = std::chrono::duration<double>(now - _last).count();
    _last = now;
    // Taken even on the first frame, so a rest raises the cap once: cap 1/3 and rest 2 let a 5 s
    // gap count as 2.33 s.
    const double rest = std::exchange(_rest, 0.0);
    if (_first) {
        _first = false;
        return 0;
    }
    return std::clamp(dt, 0.0, _maxDelta + rest);
}

double RealTimeDriver::RealtimeSeconds() const {
    return std::chrono::duration<double>(Clock::now() - _start).count();
}

}  // namespace engine
