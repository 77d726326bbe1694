// Opening the skin collection: a tap on its button through the event system and the frame that
// shows the panel, rendered (the grid of slots, their icons, lock covers and outlines). Target:
// <= 50 ms. The first open of a run is reported on its own ("first_ms"); the median and p99 are
// of later opens, each after the panel was closed again outside the timing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/font_library.h"
#include "engine/render/render_system.h"
#include "game/progression/collection_list.h"
#include "tests/game/scenes/game_test_world.h"

namespace {

using Clock = std::chrono::steady_clock;

// The game scene drawn by the renderer, past its first frames.
struct RenderedGame {
    game_test::World world;
    engine::render::FontLibrary fonts;
    engine::render::RenderSystem& render =
        engine::Service<engine::render::RenderSystem>::Emplace(fonts, 1080, 1920);
    RenderedGame() {
        engine::Log::SetStderr(false);
        render.Attach(world.Engine());
        world.StartGame();
        world.Engine().StepFrames(10);
    }
    ~RenderedGame() {
        render.Detach();
        engine::Service<engine::render::RenderSystem>::Uninstall();
    }
    RenderedGame(const RenderedGame&) = delete;
    RenderedGame& operator=(const RenderedGame&) = delete;
};

game::progression::CollectionList* FindCollection(game_test::World& world) {
    return world.Engine().FindObjectOfType<game::progression::CollectionList>();
}

void BM_OpenSkinCollection(benchmark::State& state) {
    RenderedGame game;
    game_test::World& world = game.world;
    game::progression::CollectionList* list = FindCollection(world);
    if (!list || !list->OpenBtn()) {
        state.SkipWithError("no skin collection in the game scene");
        return;
    }
    std::vector<double> runs;
    double first = -1;
    for (auto _ : state) {
        const auto p = list->OpenBtn()->Rect().Position();
        const auto t0 = Clock::now();
        world.Pointer().Tap({p.x, p.y});  // down, one frame, up, one frame: the panel shows on the second
        const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        state.PauseTiming();
        if (!list->collectionPanel->IsActiveInHierarchy()) {
            state.SkipWithError("the tap did not open the collection");
            break;
        }
        if (first < 0)
            first = seconds;
        else
            runs.push_back(seconds);
        list->Close();
        world.Engine().StepFrames(2);
        state.ResumeTiming();
    }
    if (!runs.empty()) {
        std::sort(runs.begin(), runs.end());
        state.counters["first_ms"] = first * 1e3;
        state.counters["median_ms"] = runs[runs.size() / 2] * 1e3;
        state.counters["p99_ms"] = runs[runs.size() * 99 / 100] * 1e3;
    }
}
BENCHMARK(BM_OpenSkinCollection)->Iterations(60)->Unit(benchmark::kMillisecond);

void BM_FrameWithCollectionOpen(benchmark::State& state) {
    RenderedGame game;
    game_test::World& world = game.world;
    game::progression::CollectionList* list = FindCollection(world);
    if (state.range(0)) list->Open();
    for (auto _ : state) world.Engine().Step();
}
BENCHMARK(BM_FrameWithCollectionOpen)->Arg(0)->Arg(1)->Iterations(60)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
