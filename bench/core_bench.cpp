// Engine core figures: a steady frame, task resumes and observable pushes.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/rx/reactive_property.h"
#include "engine/task/task.h"

namespace {

struct Spinner : engine::Component {
    float angle = 0;
    void OnUpdate() override { angle += 90.0f * engine::GetTime().deltaTime; }
};

// One frame of a scene with 1,000 objects, each with one updating component.
void BM_FrameWith1000UpdatingObjects(benchmark::State& state) {
    engine::ScopedService<engine::Engine> engine{std::make_unique<engine::Engine>()};
    for (int i = 0; i < 1000; ++i) engine->CreateObject("spinner").AddComponent<Spinner>();
    engine->StepFrames(2);  // past the start phase
    for (auto _ : state) engine->Step();
    state.counters["objects"] = 1000;
}
BENCHMARK(BM_FrameWith1000UpdatingObjects)->Unit(benchmark::kMicrosecond);

struct Host : engine::Component {};

engine::task::Task WaitForever() {
    for (;;) co_await engine::task::NextFrame();
}

// 10,000 tasks each waiting one frame; the figure per iteration is one frame, per resume below.
void BM_Resume10000TasksWaitingOneFrame(benchmark::State& state) {
    engine::ScopedService<engine::Engine> engine{std::make_unique<engine::Engine>()};
    Host& host = engine->CreateObject("host").AddComponent<Host>();
    constexpr int TASKS = 10000;
    for (int i = 0; i < TASKS; ++i) host.StartTask(WaitForever());
    engine->StepFrames(2);
    for (auto _ : state) engine->Step();
    state.SetItemsProcessed(state.iterations() * TASKS);
    // Seconds per resume (shown with an SI prefix: 11n is 11 ns).
    state.counters["s_per_resume"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * TASKS,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Resume10000TasksWaitingOneFrame)->Unit(benchmark::kMicrosecond);

// Setting an observable value that 10 subscribers listen to (each set is a change).
void BM_ObservableSetWith10Subscribers(benchmark::State& state) {
    engine::rx::ReactiveProperty<int> coin(0);
    std::vector<engine::rx::Subscription> subs;
    long long sink = 0;
    for (int i = 0; i < 10; ++i) subs.push_back(coin.Subscribe([&sink](int v) { sink += v; }));
    int v = 0;
    for (auto _ : state) coin.SetValue(++v);
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_ObservableSetWith10Subscribers);

}  // namespace

BENCHMARK_MAIN();
