// Stage play costs. Targets: the logic of one frame while a stroke is drawn <= 50 us; the answer
// test of one sample (one raycast over the game scene) <= 5 us; a full frame while drawing,
// rendered, <= 3 M median and <= 6 M p99 on stage 1 (M: one memcpy of a 1080x1920 ARGB frame, taken
// among the frames, bench/frame_floor.h); headless
// autoplay >= 200 levels per minute of wall time, rendering nothing.
#include <benchmark/benchmark.h>

#include "bench/frame_floor.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/font_library.h"
#include "engine/render/render_system.h"
#include "tests/game/scenes/game_test_world.h"

namespace {

using Clock = std::chrono::steady_clock;
using engine::ui::PointerAction;
using engine::ui::Vec2;

// A pointer that goes round a circle over stage 1's answer area, one sample per frame, and starts
// a fresh stroke every 300 samples (outside the timing), as strokes seldom run longer.
struct Drawing {
    game_test::World& world;
    int level = 1;
    int sample = 0;
    Vec2 At(int i) const {
        const float a = static_cast<float>(i) * 0.05f;
        return {620 + 120 * std::cos(a), 900 + 200 * std::sin(a)};
    }
    void Push(PointerAction action, Vec2 p) {
        world.Ui().Events().Push({.action = action, .pointerId = 0, .position = p, .scrollDelta = {}});
    }
    void Begin() {
        Push(PointerAction::Down, At(0));
        world.Engine().Step();
        sample = 1;
    }
    void Restart() {
        Push(PointerAction::Up, At(sample - 1));
        world.Engine().StepFrames(3);
        world.Manager().Init(level);  // keep playing the same stage, solved or not
        Begin();
    }
    void Frame() {
        Push(PointerAction::Move, At(sample++));
        world.Engine().Step();
    }
};

void Report(benchmark::State& state, std::vector<double>& runs) {
    if (runs.empty()) return;
    std::sort(runs.begin(), runs.end());
    const double median = runs[runs.size() / 2], p99 = runs[runs.size() * 99 / 100];
    state.counters["median_us"] = median * 1e6;
    state.counters["p99_us"] = p99 * 1e6;
}

void BM_FrameLogicWhileDrawing(benchmark::State& state) {
    engine::Log::SetStderr(false);
    game_test::World world;
    world.StartGame();
    Drawing d{world};
    d.Begin();
    std::vector<double> runs;
    for (auto _ : state) {
        if (d.sample % 300 == 0) {
            state.PauseTiming();
            d.Restart();
            state.ResumeTiming();
        }
        const auto t0 = Clock::now();
        d.Frame();
        runs.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
    }
    Report(state, runs);
}
BENCHMARK(BM_FrameLogicWhileDrawing)->Iterations(3000)->Unit(benchmark::kMicrosecond);

void BM_AnswerTestPerSample(benchmark::State& state) {
    engine::Log::SetStderr(false);
    game_test::World world;
    world.StartGame();
    game::stage::LineDrawer& drawer = *game::stage::LineDrawer::Singleton.Get();
    int i = 0;
    for (auto _ : state) {
        const float a = static_cast<float>(i++) * 0.05f;
        benchmark::DoNotOptimize(drawer.IsOnCorrectArea({620 + 300 * std::cos(a), 1000 + 400 * std::sin(a)}));
    }
}
BENCHMARK(BM_AnswerTestPerSample)->Unit(benchmark::kMicrosecond);

// Level 4 (stage 78) is a still stage. Levels 1, 2, 3 and 9 (stages 1, 2, 3, 32) have animated
// before-states that move every frame: 1 sways its whole picture, 3 rocks it, 2 and 9 fade small
// steam and smoke layers over a still picture.
void BM_RenderedFrameWhileDrawing(benchmark::State& state) {
    engine::Log::SetStderr(false);
    const int level = static_cast<int>(state.range(0));
    game_test::World world({.clearedLevel = level - 1});
    engine::render::FontLibrary fonts;
    auto& render = engine::Service<engine::render::RenderSystem>::Emplace(fonts, 1080, 1920);
    render.Attach(world.Engine());
    world.StartGame();
    // Past the first full frame and the pictures' first rasters.
    world.Engine().StepFrames(10);
    Drawing d{world, level};
    d.Begin();
    bench::BesideFloor timing(state);
    for (auto _ : state) {
        if (d.sample % 300 == 0) {
            state.PauseTiming();
            d.Restart();
            world.Engine().StepFrames(5);
            state.ResumeTiming();
        }
        timing.Time([&] { d.Frame(); });
    }
    timing.Report();
    render.Detach();
    engine::Service<engine::render::RenderSystem>::Uninstall();
}
BENCHMARK(BM_RenderedFrameWhileDrawing)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(4)
    ->Arg(9)
    ->Iterations(1200)
    ->Unit(benchmark::kMicrosecond);

// One level per iteration, as autoplay plays it: the answer stroke, Next, the coin flight, the
// interstitial (test ads close by themselves), the next level.
void BM_AutoplayLevels(benchmark::State& state) {
    engine::Log::SetStderr(false);
    game_test::World world;
    world.StartGame();
    int levels = 0;
    const auto t0 = Clock::now();
    for (auto _ : state) {
        world.DrawAnswer();
        if (!world.Manager().isSucceeded || !world.Next()) {
            state.SkipWithError("a level did not go through");
            break;
        }
        ++levels;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    state.counters["levels_per_minute"] = levels * 60.0 / seconds;
}
BENCHMARK(BM_AutoplayLevels)->Iterations(60)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
