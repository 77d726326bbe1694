// `drawfix replay FILE.json [--shot FRAME:FILE.png]...`: plays a recorded session again, headless on
// the fixed 1/60 s step from the boot scene, pushing each recorded pointer event into the event
// system before the game-scene frame it was recorded in (positions scaled from the recorded screen
// to 1080x1920). The wall clock starts at --now, or at a fixed moment, so the same file gives the
// same log, preferences and shots every time. A shot is taken at the end of its game-scene frame.
// The run ends 3 s after the last event (or at the last shot).
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_context.h"
#include "app/shell/runtime.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"
#include "game/scenes/game_scene.h"
#include "game/scenes/game_services.h"
#include "game/scenes/session_record.h"

namespace app {

namespace {

constexpr const char* USAGE =
    "usage: drawfix replay FILE.json [--shot FRAME:FILE.png]... [--data-dir DIR] [--now T]\n";
constexpr const char* DEFAULT_START = "2027-01-04T10:00:00";  // a fixed Monday morning
constexpr int SETTLE_FRAMES = 180;

int Bad(const std::string& message) {
    std::fprintf(stderr, "drawfix replay: %s\n%s", message.c_str(), USAGE);
    return EXIT_BAD_INPUT;
}

struct ReplayShot {
    std::uint64_t frame;
    std::filesystem::path file;
};

}  // namespace

int RunReplayCommand(AppContext& ctx) {
    std::filesystem::path file;
    std::vector<ReplayShot> shots;
    for (std::size_t i = 0; i < ctx.args.size(); ++i) {
        const std::string& arg = ctx.args[i];
        if (arg == "--shot" && i + 1 < ctx.args.size()) {
            const std::string& v = ctx.args[++i];
            const std::size_t colon = v.find(':');
            std::uint64_t frame = 0;
            const auto r =
                std::from_chars(v.data(), v.data() + (colon == std::string::npos ? 0 : colon), frame);
            if (colon == std::string::npos || r.ec != std::errc() || r.ptr != v.data() + colon ||
                colon + 1 >= v.size())
                return Bad("--shot wants FRAME:FILE.png, got '" + v + "'");
            shots.push_back({frame, v.substr(colon + 1)});
        } else if (file.empty() && !arg.empty() && arg[0] != '-') {
            file = arg;
        } else {
            return Bad("unknown or incomplete argument '" + arg + "'");
        }
    }
    if (file.empty()) return Bad("a recording FILE.json is needed");
    auto loaded = game::scenes::SessionRecord::Load(file);
    if (!loaded.ok()) return Bad(loaded.error());
    const game::scenes::SessionRecord record = std::move(loaded).value();
    auto start = engine::ParseLocalDateTime(ctx.now ? *ctx.now : DEFAULT_START);
    if (!start.ok()) return Bad("--now: " + start.error());

    std::error_code ec;
    std::filesystem::create_directories(ctx.dataDir, ec);
    if (ec) return Bad("cannot create the data folder: " + ec.message());
    engine::Log::OpenFile(ctx.dataDir / "logs");
    engine::Log::SetStderrLevel(engine::LogLevel::Warning);
    auto created = shell::Runtime::Create(
        {.width = 1080, .height = 1920, .realTime = false, .dataDir = ctx.dataDir, .openPrefs = true});
    if (!created.ok()) return Bad(created.error());
    std::unique_ptr<shell::Runtime> rt = std::move(created).value();
    rt->Render().Detach();
    auto installed = game::scenes::GameServices::Install(
        {.dataDir = ctx.dataDir, .contentDir = {}, .now = start.value(), .windowed = false, .testAds = {}, .adsClosedByViewer = false});
    if (!installed.ok()) return Bad(installed.error());
    std::unique_ptr<game::scenes::GameServices> services = std::move(installed).value();
    engine::Engine& engine = rt->GetEngine();
    int status = EXIT_OK;
    {
        game::scenes::GameSceneFrames frames(engine);
        engine.LoadScene(game::scenes::BOOT_SCENE);
        for (int i = 0; i < 60 * 60 && !frames.IsCounting(); ++i) engine.Step();
        if (!frames.IsCounting()) {
            std::fprintf(stderr, "drawfix replay: the game scene did not start\n");
            return EXIT_NOT_FOUND;
        }
        std::uint64_t last = record.events.empty() ? 0 : record.events.back().frame + SETTLE_FRAMES;
        for (const ReplayShot& s : shots) last = std::max(last, s.frame);
        const float kx = 1080.0f / static_cast<float>(record.width);
        const float ky = 1920.0f / static_cast<float>(record.height);
        std::size_t next = 0;
        while (frames.Frame() <= last) {
            const std::uint64_t frame = frames.Frame();
            for (; next < record.events.size() && record.events[next].frame <= frame; ++next) {
                const auto& e = record.events[next];
                rt->Ui().Events().Push(
                    {.action = e.type,
                     .pointerId = 0,
                     .position = {e.x * kx, (static_cast<float>(record.height) - e.y) * ky},
                     .scrollDelta = {}});
            }
            engine.Step();
            for (const ReplayShot& s : shots) {
                if (s.frame != frame) continue;
                rt->Render().RenderNow();
                if (!rt->Render().GetRenderer().Capture().SavePng(s.file)) {
                    std::fprintf(stderr, "drawfix replay: cannot write the shot '%s'\n",
                                 s.file.string().c_str());
                    status = EXIT_BAD_INPUT;
                }
            }
        }
    }
    engine::prefs::FlushDirtyPrefs();
    services.reset();
    rt.reset();
    engine::Log::CloseFile();
    return status;
}

}  // namespace app
