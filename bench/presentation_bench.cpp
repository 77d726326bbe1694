// Presentation costs, each against a floor measured in the same run:
//   - a frame while the page curl turns at 1080x1920 (the book laid out for a new corner, the UI
//     walked and the frame drawn) against M, one memcpy of the frame taken among the frames.
//     Target <= 12 M.
//   - decoding a 100-frame 480x480 GIF and composing every frame, against a bare giflib loop doing
//     the same work (target <= 1.5x) and against ImageMagick's `convert -coalesce` (target: faster).
// Each benchmark reports median and p99 times and its ratio ("xM", "x_bare", "x_ours").
#include <benchmark/benchmark.h>

#include <gif_lib.h>
#include "bench/frame_floor.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/service.h"
#include "engine/media/gif_composer.h"
#include "engine/media/gif_decoder.h"
#include "engine/render/font_library.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "game/presentation/book_infinity.h"
#include "game/presentation/stage_book.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int W = 1080, H = 1920;

// Times one call per iteration; returns the median in seconds and reports median and p99.
template <class Fn>
double Measure(benchmark::State& state, Fn&& run) {
    std::vector<double> runs;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        run();
        const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        runs.push_back(seconds);
        state.SetIterationTime(seconds);
    }
    std::sort(runs.begin(), runs.end());
    const double median = runs[runs.size() / 2];
    state.counters["median_ms"] = median * 1e3;
    state.counters["p99_ms"] = runs[std::min(runs.size() - 1, runs.size() * 99 / 100)] * 1e3;
    return median;
}

// ---- the page curl ------------------------------------------------------------------------------

void BM_PageTurnFrame(benchmark::State& state) {
    static engine::render::FontLibrary fonts;
    engine::ScopedService<engine::ui::UiSystem> ui(std::make_unique<engine::ui::UiSystem>());
    engine::ScopedService<engine::Engine> engine(std::make_unique<engine::Engine>());
    engine::ScopedService<engine::render::RenderSystem> render(
        std::make_unique<engine::render::RenderSystem>(fonts, W, H));
    ui->Attach(*engine);
    ui->SetScreenSize(W, H);

    // A stage screen: its picture rasterised once, as the game does when a stage opens.
    engine::SceneObject& canvas = engine->CreateObject("Stage");
    canvas.AddComponent<engine::ui::Canvas>();
    auto picture = std::make_shared<engine::render::Texture>(engine::render::Texture::LoadSvgData(
        std::as_bytes(std::span(std::string_view(
            R"(<svg xmlns="http://www.w3.org/2000/svg" width="1080" height="1920"><rect width="1080" height="1920" fill="#f4efe6"/><circle cx="540" cy="900" r="400" fill="#88c0d0" stroke="#2e3440" stroke-width="12"/><rect x="140" y="1500" width="800" height="200" rx="40" fill="#ebcb8b"/></svg>)"))),
        "stage"));
    picture->SurfaceForSize(W, H);
    engine::SceneObject& screen = engine->CreateObject("Screen", &canvas);
    auto& rect = screen.AddComponent<engine::ui::UiRect>();
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetSizeDelta({0, 0});
    auto& image = screen.AddComponent<engine::ui::Image>();
    image.SetSprite({.texture = picture, .pixels = {}, .pivot = {0.5f, 0.5f}});

    game::presentation::StageFlip& flip = game::presentation::CreateStageBook(engine->ActiveScene());
    render->Attach(*engine);
    engine->Step();
    auto nextPicture = std::make_shared<engine::render::Texture>(engine::render::Texture::LoadSvgData(
        std::as_bytes(std::span(std::string_view(
            R"(<svg xmlns="http://www.w3.org/2000/svg" width="1080" height="1920"><rect width="1080" height="1920" fill="#fff1b5"/><rect x="200" y="500" width="680" height="680" rx="80" fill="#7b4fa0"/></svg>)"))),
        "next stage"));
    nextPicture->SurfaceForSize(W, H);
    flip.FlipRightPage([&] {
        image.SetSprite({.texture = nextPicture, .pixels = {}, .pivot = {0.5f, 0.5f}});
    });
    engine->StepFrames(2);  // the capture, then the pages shown
    render->Detach();       // from here on the benchmark lays out and draws each frame itself
    auto* book = flip.ControledBook.Get();

    // The corner walks the turn's arc back and forth, one of its 40 points a frame.
    const engine::ui::Vec3 ebr = book->EndBottomRight(), ebl = book->EndBottomLeft();
    const float xc = (ebr.x + ebl.x) / 2, xl = (ebr.x - ebl.x) / 2 * 0.9f, h = std::abs(ebr.y) * 0.9f;
    int i = 0;
    bench::BesideFloor timing(state);
    for (auto _ : state) {
        state.SetIterationTime(timing.Time([&] {
            const int k = i % 80 < 40 ? i % 40 : 39 - i % 40;
            ++i;
            const float x = xc + xl - static_cast<float>(k) * 2 * xl / 40;
            book->UpdateBookRTLToPoint({x, game::presentation::StageFlip::ArcY(x, xc, xl, h), 0});
            render->RenderNow();
        }));
    }
    timing.Report();
}
BENCHMARK(BM_PageTurnFrame)->Unit(benchmark::kMillisecond)->Iterations(1200)->UseManualTime();

// ---- GIF decoding -------------------------------------------------------------------------------

constexpr int GIF_SIDE = 480, GIF_FRAMES = 100;

// A 100-frame 480x480 animation written by giflib's encoder: a moving pattern of flat regions
// (so LZW has something to do), each frame with a transparent disc showing the one before.
const std::vector<std::uint8_t>& TestGif() {
    static const std::vector<std::uint8_t> bytes = [] {
        std::vector<std::uint8_t> out;
        int error = 0;
        GifFileType* gif = EGifOpen(
            &out,
            [](GifFileType* g, const GifByteType* data, int n) {
                auto* sink = static_cast<std::vector<std::uint8_t>*>(g->UserData);
                sink->insert(sink->end(), data, data + n);
                return n;
            },
            &error);
        GifColorType colours[256];
        for (int i = 0; i < 256; ++i)
            colours[i] = {static_cast<GifByteType>(i), static_cast<GifByteType>(255 - i),
                          static_cast<GifByteType>((i * 7) & 255)};
        ColorMapObject* map = GifMakeMapObject(256, colours);
        EGifSetGifVersion(gif, true);
        EGifPutScreenDesc(gif, GIF_SIDE, GIF_SIDE, 8, 0, map);
        const GifByteType loop[3] = {1, 0, 0};
        EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
        EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0");
        EGifPutExtensionBlock(gif, 3, loop);
        EGifPutExtensionTrailer(gif);
        std::vector<GifPixelType> row(GIF_SIDE);
        for (int f = 0; f < GIF_FRAMES; ++f) {
            const GifByteType control[4] = {0x05, 4, 0, 255};  // keep, 4 cs, index 255 transparent
            EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control);
            EGifPutImageDesc(gif, 0, 0, GIF_SIDE, GIF_SIDE, false, nullptr);
            const int cx = 240 + static_cast<int>(150 * std::cos(f * 0.2)),
                      cy = 240 + static_cast<int>(150 * std::sin(f * 0.2));
            for (int y = 0; y < GIF_SIDE; ++y) {
                for (int x = 0; x < GIF_SIDE; ++x) {
                    const int dx = x - cx, dy = y - cy;
                    row[static_cast<std::size_t>(x)] =
                        dx * dx + dy * dy < 60 * 60
                            ? 255
                            : static_cast<GifPixelType>(((x + 3 * f) / 16 + y / 16 + f) % 200);
                }
                EGifPutLine(gif, row.data(), GIF_SIDE);
            }
        }
        EGifCloseFile(gif, &error);
        GifFreeMapObject(map);
        return out;
    }();
    return bytes;
}

double g_bareSeconds = 0, g_oursSeconds = 0;

struct Reader {
    const std::vector<std::uint8_t>* bytes;
    std::size_t at = 0;
};

// What a player of GIFs written straight on giflib does: read each frame's indices and compose
// them into one canvas through the colour table, skipping the transparent index.
std::uint32_t BareGiflibLoop(const std::vector<std::uint8_t>& bytes, std::vector<std::uint8_t>& indices,
                             std::vector<std::uint32_t>& canvas) {
    Reader reader{&bytes};
    int error = 0;
    GifFileType* gif = DGifOpen(
        &reader,
        [](GifFileType* g, GifByteType* out, int n) {
            auto* r = static_cast<Reader*>(g->UserData);
            const int k = static_cast<int>(
                std::min<std::size_t>(static_cast<std::size_t>(n), r->bytes->size() - r->at));
            std::memcpy(out, r->bytes->data() + r->at, static_cast<std::size_t>(k));
            r->at += static_cast<std::size_t>(k);
            return k;
        },
        &error);
    std::uint32_t palette[256];
    for (int i = 0; i < 256; ++i) {
        const GifColorType& c = gif->SColorMap->Colors[i];
        palette[i] = 0xFF000000u | (c.Red << 16) | (c.Green << 8) | c.Blue;
    }
    std::uint32_t sum = 0;
    int transparent = -1;
    GifRecordType type;
    while (DGifGetRecordType(gif, &type) == GIF_OK && type != TERMINATE_RECORD_TYPE) {
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            DGifGetExtension(gif, &code, &block);
            if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4)
                transparent = (block[1] & 1) ? block[4] : -1;
            while (block) DGifGetExtensionNext(gif, &block);
        } else if (type == IMAGE_DESC_RECORD_TYPE) {
            DGifGetImageDesc(gif);
            const int w = gif->Image.Width, h = gif->Image.Height;
            DGifGetLine(gif, indices.data(), w * h);
            for (int y = 0; y < h; ++y) {
                const std::uint8_t* src = &indices[static_cast<std::size_t>(y * w)];
                std::uint32_t* dst =
                    &canvas[static_cast<std::size_t>((gif->Image.Top + y) * GIF_SIDE + gif->Image.Left)];
                for (int x = 0; x < w; ++x)
                    if (src[x] != transparent) dst[x] = palette[src[x]];
            }
            sum += canvas[static_cast<std::size_t>(GIF_SIDE * GIF_SIDE / 2)];
            transparent = -1;
        }
    }
    DGifCloseFile(gif, &error);
    return sum;
}

void BM_GifBareGiflibLoop(benchmark::State& state) {
    const auto& bytes = TestGif();
    std::vector<std::uint8_t> indices(GIF_SIDE * GIF_SIDE);
    std::vector<std::uint32_t> canvas(GIF_SIDE * GIF_SIDE, 0);
    g_bareSeconds = Measure(state, [&] { benchmark::DoNotOptimize(BareGiflibLoop(bytes, indices, canvas)); });
    state.counters["frames"] = GIF_FRAMES;
}
BENCHMARK(BM_GifBareGiflibLoop)->Unit(benchmark::kMillisecond)->Iterations(20)->UseManualTime();

// Ours: decoded once with every check, kept as 8-bit frames, then every frame composed in turn.
void BM_GifDecodeAndComposeEveryFrame(benchmark::State& state) {
    const auto& bytes = TestGif();
    std::size_t kept = 0;
    g_oursSeconds = Measure(state, [&] {
        engine::Result<engine::media::GifAnimation> gif = engine::media::DecodeGif(bytes);
        if (!gif) {
            state.SkipWithError(gif.error().c_str());
            return;
        }
        auto animation = std::make_shared<const engine::media::GifAnimation>(std::move(gif).value());
        kept = animation->MemoryBytes();
        engine::media::GifComposer composer(animation);
        std::uint32_t sum = 0;
        for (int i = 0; i < composer.FrameCount(); ++i) sum += composer.Compose(i)[GIF_SIDE * GIF_SIDE / 2];
        benchmark::DoNotOptimize(sum);
    });
    state.counters["kept_MB"] = static_cast<double>(kept) / 1e6;
    if (g_bareSeconds > 0) state.counters["x_bare"] = g_oursSeconds / g_bareSeconds;
}
BENCHMARK(BM_GifDecodeAndComposeEveryFrame)->Unit(benchmark::kMillisecond)->Iterations(20)->UseManualTime();

// ImageMagick composing the same file frame by frame, its output thrown away.
void BM_GifImageMagickCoalesce(benchmark::State& state) {
    const std::filesystem::path convert = "/usr/bin/convert";
    if (!std::filesystem::exists(convert)) {
        state.SkipWithError("ImageMagick's convert is not installed (scripts/setup installs it)");
        return;
    }
    const auto file = std::filesystem::temp_directory_path() / "drawfix_bench_100x480.gif";
    {
        const auto& bytes = TestGif();
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    const std::string command = convert.string() + " '" + file.string() + "' -coalesce null: 2>/dev/null";
    const double median = Measure(state, [&] {
        if (std::system(command.c_str()) != 0) state.SkipWithError("convert failed");
    });
    std::filesystem::remove(file);
    if (g_oursSeconds > 0) state.counters["x_ours"] = median / g_oursSeconds;
}
BENCHMARK(BM_GifImageMagickCoalesce)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
