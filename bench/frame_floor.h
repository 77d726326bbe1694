// The floor that frame benchmarks are measured against, M: one memcpy of a 1080x1920 ARGB frame.
// M is taken beside each figure, in the same benchmark and interleaved with it: after every block
// of timed frames, a few timed copies, outside the frame's timing. M moves with the machine's load
// and clock (0.2 to 1.3 ms between programs of one busy run), so a ratio is only fair when both
// sides saw the same minutes.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <vector>

namespace bench {

inline constexpr std::size_t FLOOR_FRAME_BYTES = std::size_t{1080} * 1920 * 4;

// The median of a few dozen copies, for benchmarks that only want M's order of size.
inline double FloorSeconds() {
    using Clock = std::chrono::steady_clock;
    std::vector<unsigned char> a(FLOOR_FRAME_BYTES, 1), b(FLOOR_FRAME_BYTES, 2);
    std::vector<double> runs;
    for (int i = 0; i < 60; ++i) {
        const auto t0 = Clock::now();
        std::memcpy(b.data(), a.data(), FLOOR_FRAME_BYTES);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
        runs.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
        a[static_cast<std::size_t>(i)] ^= 1;
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

// Times frames and M side by side, and reports median_ms, p99_ms, M_ms (the median of the copies
// taken among them), median_xM and p99_xM.
class BesideFloor {
public:
    // Frames between two takes of M, and copies per take.
    static constexpr int BLOCK = 200;
    static constexpr int FLOOR_RUNS = 8;

    explicit BesideFloor(benchmark::State& state)
        : _state(state), _a(FLOOR_FRAME_BYTES, 1), _b(FLOOR_FRAME_BYTES, 2) {
        _frames.reserve(4096);
        TakeFloor();
    }

    // Times one frame. Every BLOCK frames, M is taken with the benchmark's timing paused, and
    // then one frame more goes untimed: the copies push the frame's pictures out of the caches,
    // and refilling them is a cost of the copies, not of the frame, which the p99 showed.
    template <class Fn>
    double Time(Fn&& frame) {
        const auto t0 = Clock::now();
        frame();
        const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        _frames.push_back(seconds);
        if (_frames.size() % BLOCK == 0) {
            _state.PauseTiming();
            TakeFloor();
            frame();
            _state.ResumeTiming();
        }
        return seconds;
    }

    // Sets the counters; returns the frames' median in seconds.
    double Report() {
        if (_frames.empty()) return 0;
        std::sort(_frames.begin(), _frames.end());
        std::sort(_floor.begin(), _floor.end());
        const double median = _frames[_frames.size() / 2];
        const double p99 = _frames[std::min(_frames.size() - 1, _frames.size() * 99 / 100)];
        const double m = _floor[_floor.size() / 2];
        _state.counters["median_ms"] = median * 1e3;
        _state.counters["p99_ms"] = p99 * 1e3;
        _state.counters["M_ms"] = m * 1e3;
        _state.counters["median_xM"] = median / m;
        _state.counters["p99_xM"] = p99 / m;
        return median;
    }

private:
    using Clock = std::chrono::steady_clock;
    void TakeFloor() {
        for (int i = 0; i < FLOOR_RUNS; ++i) {
            const auto t0 = Clock::now();
            std::memcpy(_b.data(), _a.data(), FLOOR_FRAME_BYTES);
            benchmark::DoNotOptimize(_b.data());
            benchmark::ClobberMemory();
            _floor.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
            _a[_floor.size() % FLOOR_FRAME_BYTES] ^= 1;
        }
    }

    benchmark::State& _state;
    std::vector<unsigned char> _a, _b;
    std::vector<double> _frames, _floor;
};

}  // namespace bench
