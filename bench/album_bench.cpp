// Album figures: one frame while the album scrolls at a steady 40 units a frame from day 1 to day
// 197 and back (the goal: 2 ms a frame), with the cells recycled as they go. Counted beside the
// times: the most cells alive at once, and how many were made over the whole run. "logic" leaves
// the renderer out (scroll step, cells made and dropped, layout); "drawn" includes the frame's
// render of the changed screen.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/canvas.h"
#include "game/progression/album_view.h"
#include "game/services/remote_config_data_store.h"
#include "game/values/player_values.h"

#include "app/shell/runtime.cpp"

namespace {

using Clock = std::chrono::steady_clock;
namespace ui = engine::ui;

struct AlbumRun {
    engine::ScopedService<engine::prefs::PrefsStore> prefs{engine::prefs::PrefsStore::OpenInMemory()};
    engine::ScopedService<engine::assets::Resources> resources{
        std::make_unique<engine::assets::Resources>(std::filesystem::path(DRAWFIX_SOURCE_DIR) / "content")};
    std::unique_ptr<app::shell::Runtime> rt;
    game::progression::StageListManager* album = nullptr;

    explicit AlbumRun(bool drawn) {
        rt = std::move(
            app::shell::Runtime::Create(
                {.width = 1080, .height = 1920, .realTime = false, .dataDir = {}, .openPrefs = false})
                .value());
        if (!drawn) rt->Render().Detach();
        game::values::ClearedStageLevel::SetValue(120);
        engine::Engine& e = rt->GetEngine();
        e.CreateObject("RemoteConfigDataStore").AddComponent<game::services::RemoteConfigDataStore>();
        engine::SceneObject& canvas = e.CreateObject("Canvas");
        canvas.AddComponent<ui::Canvas>();
        auto& root = e.CreateObject("Screen", &canvas).AddComponent<ui::UiRect>();
        root.SetAnchors({0, 0}, {0, 0});
        root.SetPivot({0, 0});
        root.SetSizeDelta({1080, 1920});
        album = &game::progression::BuildAlbum(root.Owner());
        e.StepFrames(3);
        album->SetActive(true);
        e.StepFrames(3);
    }
    game::progression::InfiniteVerticalGridScroll& Grid() { return *album->_stageList.Get(); }
};

void Scroll(benchmark::State& state, bool drawn) {
    AlbumRun run(drawn);
    auto& grid = run.Grid();
    int created = 0;
    grid.OnCreatedNewItem.push_back([&](std::int32_t, ui::UiRect&) { ++created; });
    std::vector<double> runs, steady;
    runs.reserve(1 << 16);
    steady.reserve(1 << 16);
    int maxLive = 0;
    float direction = 40.0f;
    for (auto _ : state) {
        ui::UiRect& content = *grid.content.Get();
        // Turn at either end: the last row in view, or the top.
        if (grid.endViewIndex >= grid.MaxCount && content.AnchoredPosition().y > content.Size().y - 1600)
            direction = -40;
        if (content.AnchoredPosition().y <= 0 && direction < 0) direction = 40;
        content.SetAnchoredPosition(content.AnchoredPosition() + ui::Vec2{0, direction});
        const int madeBefore = created;
        const auto t0 = Clock::now();
        run.rt->GetEngine().Step();
        const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        runs.push_back(seconds);
        if (created == madeBefore) steady.push_back(seconds);  // no row made in this frame
        maxLive = std::max(maxLive, grid.endViewIndex - grid.startViewIndex);
    }
    std::sort(runs.begin(), runs.end());
    state.counters["median_ms"] = runs[runs.size() / 2] * 1e3;
    state.counters["p99_ms"] = runs[std::min(runs.size() - 1, runs.size() * 99 / 100)] * 1e3;
    state.counters["max_ms"] = runs.back() * 1e3;
    std::sort(steady.begin(), steady.end());
    if (!steady.empty())
        state.counters["no_new_row_p99_ms"] =
            steady[std::min(steady.size() - 1, steady.size() * 99 / 100)] * 1e3;
    state.counters["max_live_cells"] = maxLive;
    state.counters["cells_made"] = created;
    state.counters["days"] = grid.MaxCount;
    state.SetLabel(drawn ? "drawn" : "logic");
}

void BM_AlbumScrollFrame(benchmark::State& state) {
    Scroll(state, state.range(0) != 0);
}
// 1100 frames: down through all 197 days and back up.
BENCHMARK(BM_AlbumScrollFrame)->Arg(0)->Arg(1)->Iterations(1100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
