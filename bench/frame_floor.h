// The floor that frame benchmarks are measured against: one memcpy of a 1080×1920 ARGB frame,
// the median of 300 copies, measured once per program in the same run as the figures.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <vector>

namespace bench {

inline constexpr std::size_t FLOOR_FRAME_BYTES = std::size_t{1080} * 1920 * 4;

inline double FloorSeconds() {
    static const double floor = [] {
        using Clock = std::chrono::steady_clock;
        std::vector<unsigned char> a(FLOOR_FRAME_BYTES, 1), b(FLOOR_FRAME_BYTES, 2);
        std::vector<double> runs;
        for (int i = 0; i < 300; ++i) {
            const auto t0 = Clock::now();
            std::memcpy(b.data(), a.data(), FLOOR_FRAME_BYTES);
            benchmark::DoNotOptimize(b.data());
            benchmark::ClobberMemory();
            runs.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
            a[static_cast<std::size_t>(i)] ^= 1;
        }
        std::sort(runs.begin(), runs.end());
        return runs[runs.size() / 2];
    }();
    return floor;
}

}  // namespace bench
