// Rendering costs against the floor M: one memcpy of a 1080x1920 ARGB frame, taken among the
// frames of each benchmark. Each reports its time and its ratio to M ("xM"). Targets: a still gallery
// frame <= 2 M; a frame while a 300-point stroke grows by a point <= 5 M median and <= 10 M p99;
// a scaled full-screen blit <= 8 M.
#include <benchmark/benchmark.h>

#include "bench/frame_floor.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/render/blit.h"
#include "engine/render/draw_list.h"
#include "engine/render/font_library.h"
#include "engine/render/renderer.h"

// The gallery scene and the runtime come from the app; the benchmark builds their sources in.
#include "app/shell/gallery_scene.cpp"
#include "app/shell/runtime.cpp"

namespace {

using namespace engine::render;
using Clock = std::chrono::steady_clock;

constexpr int W = 1080, H = 1920;
constexpr std::size_t FRAME_BYTES = static_cast<std::size_t>(W) * H * 4;

FontLibrary& Fonts() {
    static FontLibrary fonts;  // one per process, as in the game
    return fonts;
}

// Times one call per iteration and reports median and p99 against M taken among them.
template <class Fn>
void Measure(benchmark::State& state, Fn&& frame) {
    bench::BesideFloor timing(state);
    for (auto _ : state) timing.Time(frame);
    timing.Report();
}

// M itself, copied over and over (warm), for comparison with the M taken beside each figure.
void BM_FrameCopy(benchmark::State& state) {
    std::vector<unsigned char> a(FRAME_BYTES, 1), b(FRAME_BYTES, 2);
    std::vector<double> runs;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        std::memcpy(b.data(), a.data(), FRAME_BYTES);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
        runs.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
    }
    std::sort(runs.begin(), runs.end());
    state.counters["median_ms"] = runs[runs.size() / 2] * 1e3;
}
BENCHMARK(BM_FrameCopy)->Unit(benchmark::kMillisecond);

cairo_matrix_t Box(double x, double y, double h) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, 1, 0, 0, 1, x, H - y - h);
    return m;
}

// A stage screen: the picture full screen, the ink, the pencil at the pen tip and a dust puff.
void BM_GrowingStroke(benchmark::State& state) {
    const Texture picture = Texture::LoadSvgData(
        std::as_bytes(std::span(std::string_view(
            R"(<svg xmlns="http://www.w3.org/2000/svg" width="1080" height="1920"><rect width="1080" height="1920" fill="#fdf6e3"/><circle cx="540" cy="900" r="400" fill="#88c0d0" stroke="#2e3440" stroke-width="12"/><rect x="140" y="1500" width="800" height="200" rx="40" fill="#ebcb8b"/></svg>)"))),
        "stage");
    picture.SurfaceForSize(W, H);  // rasterised when the stage opens, as the game does
    const Texture pencil = Texture::Create(120, 120);
    LineRenderer line;
    line.SetWidth(36);
    ParticleDef dustDef;
    dustDef.burst = 0;
    dustDef.rate = 40;
    dustDef.loop = true;
    dustDef.sizeStart = 18;
    dustDef.lifetimeMin = 0.3f;
    dustDef.lifetimeMax = 0.5f;
    dustDef.speedMin = 40;
    dustDef.speedMax = 120;
    dustDef.gravity = 0;
    ParticleSystem dust(dustDef);
    dust.Play();
    cairo_matrix_t world;
    cairo_matrix_init(&world, 1, 0, 0, -1, 0, H);
    Renderer renderer(Fonts(), W, H);
    DrawList list;
    int n = 0;
    auto build = [&](float x, float y) {
        list.Clear();
        DrawItem bg;
        bg.id = 1;
        bg.transform = Box(0, 0, H);
        bg.width = W;
        bg.height = H;
        bg.texture = &picture;
        list.Add(bg);
        DrawItem ink;
        ink.kind = DrawItem::Kind::Ink;
        ink.id = 2;
        ink.transform = world;
        ink.line = &line;
        list.Add(ink);
        DrawItem p;
        p.id = 3;
        p.transform = Box(x, y, 120);
        p.width = p.height = 120;
        p.texture = &pencil;
        list.Add(p);
        DrawItem d;
        d.kind = DrawItem::Kind::Particles;
        d.id = 4;
        d.transform = world;
        d.particles = &dust;
        list.Add(d);
    };
    build(0, 0);
    renderer.Render(list);
    Measure(state, [&] {
        if (n == 300) {
            line.SetPositionCount(0);
            n = 0;
        }
        const float t = static_cast<float>(n++) / 300;
        const float x = 200 + 680 * t, y = 900 + 300 * std::sin(t * 12.0f);
        line.AddPosition({x, y, 0});
        dust.SetPosition({x, y, 0});
        dust.Update(1.0f / 60);
        build(x, y);
        renderer.Render(list);
    });
}
BENCHMARK(BM_GrowingStroke)->Unit(benchmark::kMillisecond)->Iterations(3000);

// A full-screen capture scaled onto the frame, as the page curl and the coin flight do.
void BM_ScaledBlit(benchmark::State& state) {
    const Filter filter = state.range(0) ? Filter::Bilinear : Filter::Fast;
    cairo_surface_t* frame = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
    cairo_surface_t* capture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
    {
        // Real pixels: Cairo skips painting a surface it knows is still blank.
        cairo_t* fill = cairo_create(capture);
        cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, W, H);
        cairo_pattern_add_color_stop_rgb(gradient, 0, 0.9, 0.5, 0.2);
        cairo_pattern_add_color_stop_rgb(gradient, 1, 0.2, 0.4, 0.9);
        cairo_set_source(fill, gradient);
        cairo_paint(fill);
        cairo_pattern_destroy(gradient);
        cairo_destroy(fill);
    }
    cairo_t* cr = cairo_create(frame);
    int i = 0;
    Measure(state, [&] {
        const double s = 0.85 + 0.1 * std::sin(i++ * 0.1);
        cairo_identity_matrix(cr);
        cairo_translate(cr, W * (1 - s) / 2, H * (1 - s) / 2);
        Blit(cr, capture,
             BlitParams{.width = W * s,
                        .height = H * s,
                        .uv = {},
                        .alpha = 1,
                        .filter = filter,
                        .wrap = Wrap::Clamp});
        cairo_surface_flush(frame);
    });
    cairo_destroy(cr);
    cairo_surface_destroy(capture);
    cairo_surface_destroy(frame);
    state.SetLabel(filter == Filter::Bilinear ? "bilinear" : "fast");
}
BENCHMARK(BM_ScaledBlit)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The gallery shown, nothing changed: the render phase walks the UI, compares, draws nothing.
void BM_StillGalleryFrame(benchmark::State& state) {
    auto rt = app::shell::Runtime::Create(
        {.width = W, .height = H, .realTime = false, .dataDir = {}, .openPrefs = false});
    app::shell::RegisterGalleryScene(rt.value()->GetEngine());
    rt.value()->GetEngine().LoadScene(app::shell::GALLERY_SCENE);
    rt.value()->GetEngine().StepFrames(app::shell::GALLERY_STILL_FRAME);
    engine::render::RenderSystem& render = rt.value()->Render();
    render.RenderNow();
    Measure(state, [&] { benchmark::DoNotOptimize(render.RenderNow()); });
    state.counters["items"] = static_cast<double>(render.LastList().Size());
}
BENCHMARK(BM_StillGalleryFrame)->Unit(benchmark::kMillisecond);

// For comparison: the whole gallery drawn again (after an expose or a resize).
void BM_FullGalleryFrame(benchmark::State& state) {
    auto rt = app::shell::Runtime::Create(
        {.width = W, .height = H, .realTime = false, .dataDir = {}, .openPrefs = false});
    app::shell::RegisterGalleryScene(rt.value()->GetEngine());
    rt.value()->GetEngine().LoadScene(app::shell::GALLERY_SCENE);
    rt.value()->GetEngine().StepFrames(app::shell::GALLERY_STILL_FRAME);
    engine::render::RenderSystem& render = rt.value()->Render();
    render.RenderNow();
    Measure(state, [&] {
        render.GetRenderer().Invalidate();
        benchmark::DoNotOptimize(render.RenderNow());
    });
}
BENCHMARK(BM_FullGalleryFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
