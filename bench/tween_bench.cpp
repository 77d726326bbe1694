// Tween costs per frame. Target: 1,000 running tweens in at most 100 us a frame. Two shapes: a
// thousand lone anchored moves (a screen of wobbling items), and a hundred ten-token coin
// flights (sequences of two moves each, the game's heaviest use). Both are measured in steady
// state: the tweens loop, so no frame makes or frees any.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/service.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

namespace {

using namespace engine;

struct World {
    ScopedService<ui::UiSystem> ui{std::make_unique<ui::UiSystem>()};
    ScopedService<Engine> engine{std::make_unique<Engine>()};
    ScopedService<tween::TweenSystem> tweens{std::make_unique<tween::TweenSystem>(*engine)};
    std::vector<ui::UiRect*> rects;

    explicit World(int count) {
        ui->Attach(*engine);
        SceneObject& canvas = CreateObject("Canvas");
        canvas.AddComponent<ui::Canvas>();
        for (int i = 0; i < count; ++i) {
            ui::UiRect& r = CreateObject("Item" + std::to_string(i), &canvas).AddComponent<ui::UiRect>();
            r.SetAnchoredPosition({static_cast<float>(i % 40) * 25, static_cast<float>(i / 40) * 25});
            rects.push_back(&r);
        }
    }
};

void BM_ThousandAnchoredMoves(benchmark::State& state) {
    World world(1000);
    for (ui::UiRect* r : world.rects) {
        tween::AnchoredMoveTo(*r, r->AnchoredPosition() + ui::Vec2{40, 80}, 0.8f)
            .SetEase(tween::Ease::OutQuad)
            .SetLoops(-1, tween::LoopType::Yoyo);
    }
    world.tweens->Update(0, 0);  // every tween started
    for (auto _ : state) world.tweens->Update(1.0f / 60, 1.0f / 60);
    state.counters["tweens"] = static_cast<double>(world.tweens->ActiveCount());
}
BENCHMARK(BM_ThousandAnchoredMoves)->Unit(benchmark::kMicrosecond);

// The same with world-position moves, which go through the parent's inverse transform.
void BM_ThousandWorldMoves(benchmark::State& state) {
    World world(1000);
    for (ui::UiRect* r : world.rects) {
        tween::MoveTo(*r, r->Position() + ui::Vec3{40, 80, 0}, 0.8f)
            .SetEase(tween::Ease::OutQuad)
            .SetLoops(-1, tween::LoopType::Yoyo);
    }
    world.tweens->Update(0, 0);
    for (auto _ : state) world.tweens->Update(1.0f / 60, 1.0f / 60);
    state.counters["tweens"] = static_cast<double>(world.tweens->ActiveCount());
}
BENCHMARK(BM_ThousandWorldMoves)->Unit(benchmark::kMicrosecond);

void BM_HundredCoinFlights(benchmark::State& state) {
    World world(1000);
    const ui::Vec3 counter{900, 1800, 0};
    for (std::size_t i = 0; i < world.rects.size(); ++i) {
        ui::UiRect& token = *world.rects[i];
        const int slot = static_cast<int>(i % 10);
        tween::Sequence s = tween::MakeSequence();
        s.Append(
            tween::MoveTo(token, token.Position() + ui::Vec3{5, -5, 0}, 0.4f).SetEase(tween::Ease::OutQuad));
        s.Append(tween::MoveTo(token, counter, 0.7f)
                     .SetEase(tween::Ease::OutCubic)
                     .SetDelay(0.05f + 0.04f * slot));
        s.SetLoops(-1);
    }
    world.tweens->Update(0, 0);
    for (auto _ : state) world.tweens->Update(1.0f / 60, 1.0f / 60);
    state.counters["tweens"] = static_cast<double>(world.rects.size());
}
BENCHMARK(BM_HundredCoinFlights)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
