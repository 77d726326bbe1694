// UI figures: "raycast all" at one screen point over 500 UI objects (target 5 us), in a steady
// frame and right after something moved (the first raycast of such a frame refreshes the geometry
// caches), and the worst case of 500 objects all under the point.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

namespace {

using namespace engine;
using namespace engine::ui;

struct Screen {
    ScopedService<UiSystem> ui{std::make_unique<UiSystem>()};
    ScopedService<Engine> engine{std::make_unique<Engine>()};
    SceneObject* canvas = nullptr;

    Screen() {
        ui->Attach(*engine);
        canvas = &engine->CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
    }
    UiRect& Box(SceneObject& parent, float x, float y, float w, float h) {
        SceneObject& o = engine->CreateObject("box", &parent);
        UiRect& r = o.AddComponent<UiRect>();
        r.SetAnchors({0, 0}, {0, 0});
        r.SetPivot({0, 0});
        r.SetSizeDelta({w, h});
        r.SetAnchoredPosition({x, y});
        o.AddComponent<Image>();
        return r;
    }
};

// 25 full-width rows of 19 cells each: 500 images, of which the point hits a row and a cell.
void BuildRows(Screen& s) {
    for (int row = 0; row < 25; ++row) {
        UiRect& panel = s.Box(*s.canvas, 0, row * 76.8f, 1080, 76.8f);
        for (int i = 0; i < 19; ++i) s.Box(panel.Owner(), i * 56.8f, 0, 56.8f, 76.8f);
    }
}

void BM_RaycastAll500Objects(benchmark::State& state) {
    Screen s;
    BuildRows(s);
    s.engine->StepFrames(2);
    std::vector<RaycastResult> hits;
    s.ui->Events().RaycastAll({540, 960}, hits);  // fills the caches once
    for (auto _ : state) {
        s.ui->Events().RaycastAll({540, 960}, hits);
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["hits"] = static_cast<double>(hits.size());
}
BENCHMARK(BM_RaycastAll500Objects)->Unit(benchmark::kMicrosecond);

void BM_RaycastAll500ObjectsAfterAMove(benchmark::State& state) {
    Screen s;
    BuildRows(s);
    s.engine->StepFrames(2);
    std::vector<RaycastResult> hits;
    for (auto _ : state) {
        s.ui->Invalidate();
        s.ui->Events().RaycastAll({540, 960}, hits);
        benchmark::DoNotOptimize(hits.data());
    }
}
BENCHMARK(BM_RaycastAll500ObjectsAfterAMove)->Unit(benchmark::kMicrosecond);

void BM_RaycastAll500ObjectsAllHit(benchmark::State& state) {
    Screen s;
    SceneObject* parent = s.canvas;
    for (int i = 0; i < 500; ++i) {
        UiRect& r = s.Box(i % 10 == 0 ? *s.canvas : *parent, 0, 0, 1080, 1920);
        parent = &r.Owner();
    }
    s.engine->StepFrames(2);
    std::vector<RaycastResult> hits;
    s.ui->Events().RaycastAll({540, 960}, hits);
    for (auto _ : state) {
        s.ui->Events().RaycastAll({540, 960}, hits);
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["hits"] = static_cast<double>(hits.size());
}
BENCHMARK(BM_RaycastAll500ObjectsAllHit)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
