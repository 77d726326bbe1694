// `drawfix replay FILE.json [--shot FRAME:FILE.png]...`: plays a recorded session again, headless on
// the fixed 1/60 s step from the boot scene, on a screen of the recorded size, pushing each recorded
// pointer event into the event system before the game-scene frame it was recorded in. The wall
// clock starts at --now, else at the recording's start, else at a fixed moment, so the same file
// gives the same log, preferences and shots every time. What a window recording kept beside its
// pointer (the device's answers, focus and minimise changes, test ads that waited for the viewer's
// close tap) is played the same way, so its replay is the window session again. A shot is taken at
// the end of its game-scene frame. The run ends where the recorded session ended, or 3 s after the
// last event when the file does not say (and at the last shot at the earliest).
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_context.h"
#include "app/shell/runtime.h"
#include "app/shell/shot_writer.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"
#include "game/scenes/game_scene.h"
#include "game/scenes/game_services.h"
#include "game/scenes/session_record.h"

namespace app {

namespace {

constexpr const char* USAGE =
    "usage: drawfix replay FILE.json [--shot FRAME:FILE.png]... [--data-dir DIR] [--now T]\n"
    "       --shot end:FILE.png is the last frame of the session\n";
constexpr const char* DEFAULT_START = "2027-01-04T10:00:00";  // a fixed Monday morning
constexpr int SETTLE_FRAMES = 180;

int Bad(const std::string& message) {
    std::fprintf(stderr, "drawfix replay: %s\n%s", message.c_str(), USAGE);
    return EXIT_BAD_INPUT;
}

// Not the command line's fault (a bad recording, a store held elsewhere): no usage text.
int Failed(const std::string& message) {
    std::fprintf(stderr, "drawfix replay: %s\n", message.c_str());
    return EXIT_BAD_INPUT;
}

}  // namespace

int RunReplayCommand(AppContext& ctx) {
    std::filesystem::path file;
    std::vector<shell::Shot> shots;
    for (std::size_t i = 0; i < ctx.args.size(); ++i) {
        const std::string& arg = ctx.args[i];
        if (arg == "--shot" && i + 1 < ctx.args.size()) {
            const std::string& v = ctx.args[++i];
            const std::size_t colon = v.find(':');
            std::uint64_t frame = 0;
            const bool atEnd = colon != std::string::npos && v.compare(0, colon, "end") == 0;
            const auto r =
                std::from_chars(v.data(), v.data() + (colon == std::string::npos ? 0 : colon), frame);
            if (colon == std::string::npos ||
                (!atEnd && (r.ec != std::errc() || r.ptr != v.data() + colon)) || colon + 1 >= v.size())
                return Bad("--shot wants FRAME:FILE.png or end:FILE.png, got '" + v + "'");
            if (!atEnd && frame > game::scenes::SessionRecord::MAX_FRAMES)
                return Bad(engine::Format("--shot: frame {} is past the last a replay runs ({})", frame,
                                          game::scenes::SessionRecord::MAX_FRAMES));
            shots.push_back({.frame = frame, .file = v.substr(colon + 1), .atEnd = atEnd});
        } else if (file.empty() && !arg.empty() && arg[0] != '-') {
            file = arg;
        } else {
            return Bad("unknown or incomplete argument '" + arg + "'");
        }
    }
    if (file.empty()) return Bad("a recording FILE.json is needed");
    auto loaded = game::scenes::SessionRecord::Load(file);
    if (!loaded.ok()) return Failed(loaded.error());
    const game::scenes::SessionRecord record = std::move(loaded).value();
    auto start = ctx.now        ? engine::ParseLocalDateTime(*ctx.now)
                 : record.start ? engine::Result<engine::LocalDateTime>(*record.start)
                                : engine::ParseLocalDateTime(DEFAULT_START);
    if (!start.ok()) return Bad("--now: " + start.error());

    std::error_code ec;
    std::filesystem::create_directories(ctx.dataDir, ec);
    if (ec) return Failed("cannot create the data folder: " + ec.message());
    OpenGameLog(ctx);
    // The recorded screen size: the canvas then scales the pointer exactly as it did in the window.
    auto created = shell::Runtime::Create({.width = record.width,
                                           .height = record.height,
                                           .realTime = false,
                                           .lockstep = true,
                                           .dataDir = ctx.dataDir,
                                           .openPrefs = true});
    if (!created.ok()) return Failed(created.error());
    std::unique_ptr<shell::Runtime> rt = std::move(created).value();
    rt->Render().Detach();
    std::optional<engine::platform::FixedDeviceInfo> device;
    if (record.device) device = record.device->ToFixed();
    // Hand-made files rely on test ads closing after their time; a window recording holds the
    // viewer's taps on the close control instead.
    auto installed = game::scenes::GameServices::Install({.dataDir = ctx.dataDir,
                                                          .contentDir = {},
                                                          .now = start.value(),
                                                          .windowed = false,
                                                          .testAds = {},
                                                          .adsClosedByViewer = record.adsClosedByViewer,
                                                          .device = device});
    if (!installed.ok()) return Failed(installed.error());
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
        // `last` is the final frame to run; a recorded length of N frames ran frames 0 to N - 1.
        std::uint64_t last = record.events.empty() ? 0 : record.events.back().frame + SETTLE_FRAMES;
        if (record.frames) last = *record.frames > 0 ? *record.frames - 1 : 0;
        shell::ShotWriter writer("replay", std::move(shots));
        writer.EndAt(last);
        last = std::max(last, writer.LastFrame());
        std::size_t next = 0, nextApp = 0;
        while (frames.Frame() <= last && (!record.frames || *record.frames > 0 || writer.Any())) {
            const std::uint64_t frame = frames.Frame();
            // Focus and pause reach the game between frames, as the window's events did.
            for (; nextApp < record.app.size() && record.app[nextApp].frame <= frame; ++nextApp) {
                const auto& a = record.app[nextApp];
                if (a.kind == game::scenes::RecordedAppEvent::Kind::Focus) {
                    engine.SetApplicationFocus(a.value);
                    if (!a.value) engine::prefs::FlushDirtyPrefs();
                } else {
                    engine.SetApplicationPause(a.value);
                }
            }
            for (; next < record.events.size() && record.events[next].frame <= frame; ++next) {
                const auto& e = record.events[next];
                rt->Ui().Events().Push({.action = e.type,
                                        .pointerId = e.pointer,
                                        .position = {e.x, static_cast<float>(record.height) - e.y},
                                        .scrollDelta = {}});
            }
            engine.Step();
            writer.AtFrame(rt->Render(), frame);
        }
        if (writer.Failed()) status = EXIT_BAD_INPUT;
    }
    status = FinalFlush(status);
    services.reset();
    rt.reset();
    engine::Log::CloseFile();
    return status;
}

}  // namespace app
