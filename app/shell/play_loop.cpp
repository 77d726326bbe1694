// The run loops.
//
// Window: the window's events become the engine's input (input_translator.h), a frame is presented
// only when the renderer says it changed, or after an expose, and then only its changed
// rectangles, and the frame pacer (frame_pacer.h) waits out each 1/60 s, or rests while nothing
// will move.
// Headless: no display, the fixed step, the frame kept off-screen and saved at the shot frames.
//
// A recorded window session runs in lockstep, so that its replay is the same game frame for frame:
// every frame is 1/60 s of game time however long it really took (a slow frame slows the game
// instead of skipping ahead), the test-ad network and the wall clock run on that same time, the
// device's answers are read once at the start and kept, and the recording notes the wall clock's
// start, the device, focus and minimise changes, the viewer closing test ads, and the session's
// length; a download lands in the frame after it started (the window waits for it there). Its
// shots are taken at game-scene frames, as the replay counts them.
#include "app/shell/play_loop.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <string>

#include "app/app_context.h"
#include "app/shell/frame_pacer.h"
#include "app/shell/gallery_scene.h"
#include "app/shell/input_translator.h"
#include "app/shell/runtime.h"
#include "app/shell/shot_writer.h"
#include "app/shell/signals.h"
#include "app/shell/window.h"
#include "engine/core/log.h"
#include "game/scenes/game_scene.h"
#include "game/scenes/game_services.h"
#include "game/scenes/session_record.h"

namespace app::shell {

namespace {

using Clock = std::chrono::steady_clock;
using engine::Format;
using engine::Log;

double MillisecondsSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Resident memory in MiB, from /proc (0 where there is none).
double ResidentMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

// The game's services and scenes, starting at the boot scene; nullptr (and a message) when the
// stage catalogue has no usable stage. A recorded session starts with what its head fixed.
std::unique_ptr<game::scenes::GameServices> ShowFirstScene(
    Runtime& rt, const PlayOptions& options, bool windowed,
    const game::scenes::SessionRecord* head = nullptr) {
    std::optional<engine::LocalDateTime> now;
    std::optional<engine::platform::FixedDeviceInfo> device;
    if (head) {
        now = head->start;
        if (head->device) device = head->device->ToFixed();
    } else if (options.now) {
        auto parsed = engine::ParseLocalDateTime(*options.now);
        if (!parsed.ok()) {
            std::fprintf(stderr, "drawfix play: --now: %s\n", parsed.error().c_str());
            return nullptr;
        }
        now = parsed.value();
    }
    auto installed = game::scenes::GameServices::Install({.dataDir = options.dataDir,
                                                          .contentDir = {},
                                                          .now = now,
                                                          .windowed = windowed,
                                                          .testAds = {},
                                                          .adsClosedByViewer = false,
                                                          .device = device});
    if (!installed.ok()) {
        std::fprintf(stderr, "drawfix play: %s\n", installed.error().c_str());
        return nullptr;
    }
    rt.GetEngine().LoadScene(game::scenes::BOOT_SCENE);
    return std::move(installed).value();
}

// The scene a run opens: a sample of the gallery, or the game from its boot scene (false, and a
// message, when the game's services could not be made).
bool ShowScene(Runtime& rt, const PlayOptions& options, bool windowed,
               std::unique_ptr<game::scenes::GameServices>& gameServices,
               const game::scenes::SessionRecord* head = nullptr) {
    if (options.gallery) {
        const GallerySample* sample = FindGallerySample(options.galleryScene);
        if (!sample) {
            std::fprintf(stderr, "drawfix: the gallery has no sample '%s'\n", options.galleryScene.c_str());
            return false;
        }
        ShowGallerySample(rt.GetEngine(), *sample);
        return true;
    }
    gameServices = ShowFirstScene(rt, options, windowed, head);
    return gameServices != nullptr;
}

// The SDL hints the window runs with, then the window; nullptr (and a message) without a display.
std::unique_ptr<Window> OpenWindow(const PlayOptions& options) {
    // Touches arrive as touches only: SDL's mouse copies of them would be a second pointer.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The game takes no typed text, so X's input method needs no compose table: reading the
    // locale's (thousands of lines, a character at a time) was a tenth of the start. A player's
    // own XCOMPOSEFILE is kept, and ours is gone again before anything is started from the game.
    const bool noComposeTable = !std::getenv("XCOMPOSEFILE") && ::setenv("XCOMPOSEFILE", "/dev/null", 1) == 0;
    auto window = Window::Open({.title = "DrawFix",
                                .width = options.width,
                                .height = options.height,
                                .fullscreen = options.fullscreen});
    if (noComposeTable) ::unsetenv("XCOMPOSEFILE");
    if (!window)
        std::fprintf(stderr,
                     "drawfix play: no window could be opened (is there a display? try --headless)\n");
    return window;
}

// What a recorded session fixes at its start: the screen, the wall clock's start, the device.
bool RecordHead(const PlayOptions& options, const engine::render::Viewport& viewport,
                game::scenes::SessionRecord& head) {
    head.width = viewport.width;
    head.height = viewport.height;
    if (options.now) {
        auto parsed = engine::ParseLocalDateTime(*options.now);
        if (!parsed.ok()) {
            std::fprintf(stderr, "drawfix play: --now: %s\n", parsed.error().c_str());
            return false;
        }
        head.start = parsed.value();
    } else {
        head.start = engine::WallClock().Now();
    }
    head.device = game::scenes::RecordedDevice::Of(engine::platform::DesktopDeviceInfo());
    head.adsClosedByViewer = true;
    return true;
}

// The recorder hears the window's input just before the engine does.
class RecordingListener final : public InputListener {
public:
    explicit RecordingListener(game::scenes::SessionRecorder& recorder) : _recorder(recorder) {}
    void OnPointer(const engine::ui::PointerSample& s, int width, int height) override {
        _recorder.Sample(s.action, s.pointerId, s.position.x, s.position.y, width, height);
    }
    void OnFocus(bool focused) override { _recorder.AppFocus(focused); }
    void OnPause(bool paused) override { _recorder.AppPause(paused); }

private:
    game::scenes::SessionRecorder& _recorder;
};

// Presents each changed frame, and logs the first one with the time since start.
void PresentChangedFrames(Runtime& rt, Window& window, Clock::time_point start) {
    rt.Render().onFrameChanged = [&window, start,
                                  firstPresented = false](const engine::render::Renderer& r) mutable {
        window.Present(r.Frame(), r.Damaged());
        if (firstPresented) return;
        firstPresented = true;
        Log::Info(Format("shell: first frame presented after {} ms, resident {} MiB",
                         static_cast<int>(MillisecondsSince(start) + 0.5),
                         static_cast<int>(ResidentMiB() + 0.5)));
    };
}

// Frames until a quit is asked for; a recorded session's shots are taken at its game-scene frames.
void RunWindowFrames(Runtime& rt, Window& window, game::scenes::SessionRecorder* recorder,
                     ShotWriter& shots) {
    std::unique_ptr<RecordingListener> listener;
    if (recorder) listener = std::make_unique<RecordingListener>(*recorder);
    InputTranslator input(rt, window, listener.get());
    FramePacer pacer(rt.GetEngine(), recorder != nullptr);
    // Wakes a rest when a worker's result waits for the main thread.
    const Uint32 wakeEvent = SDL_RegisterEvents(1);
    rt.GetEngine().SetWakeHandler([wakeEvent] {
        SDL_Event e{};
        e.type = wakeEvent;
        SDL_PushEvent(&e);
    });
    bool running = true;
    while (running && !QuitRequested()) {
        running = input.TranslatePending();
        input.FollowViewport();
        const bool gameFrame = recorder && recorder->Frames().IsCounting();
        const std::uint64_t frame = recorder ? recorder->Frames().Frame() : 0;
        rt.GetEngine().Step();
        if (gameFrame) shots.AtFrame(rt.Render(), frame);
        if (window.NeedsPresent()) window.Present(rt.Render().GetRenderer().Frame(), {});
        // After the frame that saw Esc or the close button, nothing is left to wait for: a rest
        // here would keep a still screen open until its next due time.
        if (running) pacer.Wait();
    }
    rt.GetEngine().SetWakeHandler(nullptr);
}

// The end of a recorded session: its length noted, the recording written.
bool SaveRecording(game::scenes::SessionRecorder& recorder, const std::filesystem::path& file) {
    recorder.Finish();
    if (auto saved = recorder.Record().Save(file); !saved.ok()) {
        std::fprintf(stderr, "drawfix play: cannot write the recording: %s\n", saved.error().c_str());
        return false;
    }
    Log::Info(
        Format("shell: {} pointer events recorded to {}", recorder.Record().events.size(), file.string()));
    return true;
}

}  // namespace

int RunWindowed(const PlayOptions& options) {
    // Declared first, so it runs last: SDL lets go of what it set up (its D-Bus link among it)
    // once the window, the game and its audio are gone.
    struct SdlQuitAtExit {
        ~SdlQuitAtExit() { SDL_Quit(); }
    } sdlQuitAtExit;
    const Clock::time_point start = Clock::now();
    InstallQuitSignals();
    // Fonts load on a worker while SDL and X open the window (tens of milliseconds each).
    std::future<std::unique_ptr<engine::render::FontLibrary>> fonts =
        std::async(std::launch::async, [] { return std::make_unique<engine::render::FontLibrary>(); });
    auto window = OpenWindow(options);
    if (!window) return EXIT_BAD_INPUT;
    const engine::render::Viewport viewport = window->GetViewport();
    const bool recording = !options.record.empty();
    game::scenes::SessionRecord head;
    if (recording && !RecordHead(options, viewport, head)) return EXIT_BAD_INPUT;
    auto created = Runtime::Create({.width = viewport.width,
                                    .height = viewport.height,
                                    .realTime = !recording,
                                    .lockstep = recording,
                                    .dataDir = options.dataDir,
                                    .openPrefs = true},
                                   [&fonts] { return fonts.get(); });
    if (!created.ok()) {
        std::fprintf(stderr, "drawfix play: %s\n", created.error().c_str());
        return EXIT_BAD_INPUT;
    }
    Runtime& rt = *created.value();
    PresentChangedFrames(rt, *window, start);
    std::unique_ptr<game::scenes::GameServices> gameServices;
    if (!ShowScene(rt, options, true, gameServices, recording ? &head : nullptr)) return EXIT_BAD_INPUT;
    std::unique_ptr<game::scenes::SessionRecorder> recorder;
    if (recording) recorder = std::make_unique<game::scenes::SessionRecorder>(rt.GetEngine(), head);

    ShotWriter shots("play", options.shots);
    RunWindowFrames(rt, *window, recorder.get(), shots);
    Log::Info("shell: quitting");
    int status = FinalFlush(shots.Failed() ? EXIT_BAD_INPUT : EXIT_OK);
    if (!recorder) return status;
    shots.AtEnd(rt.Render());
    if (shots.Failed()) status = EXIT_BAD_INPUT;
    if (!SaveRecording(*recorder, options.record)) return EXIT_BAD_INPUT;
    return status;
}

int RunHeadless(const PlayOptions& options) {
    const Clock::time_point start = Clock::now();
    InstallQuitSignals();
    std::future<std::unique_ptr<engine::render::FontLibrary>> fonts =
        std::async(std::launch::async, [] { return std::make_unique<engine::render::FontLibrary>(); });
    const int width = options.sizeGiven ? options.width : 1080;
    const int height = options.sizeGiven ? options.height : 1920;
    auto created = Runtime::Create(
        {.width = width, .height = height, .realTime = false, .dataDir = options.dataDir, .openPrefs = true},
        [&fonts] { return fonts.get(); });
    if (!created.ok()) {
        std::fprintf(stderr, "drawfix play: %s\n", created.error().c_str());
        return EXIT_BAD_INPUT;
    }
    Runtime& rt = *created.value();
    std::unique_ptr<game::scenes::GameServices> gameServices;
    if (!ShowScene(rt, options, false, gameServices)) return EXIT_BAD_INPUT;
    Log::Info(Format("shell: headless ready after {} ms", static_cast<int>(MillisecondsSince(start) + 0.5)));

    // Shots' frames are checked to lie within int by the command line.
    ShotWriter shots("play", options.shots);
    int frames = std::max(options.frames, static_cast<int>(shots.LastFrame()));
    if (frames <= 0) frames = 60;
    for (int frame = 1; frame <= frames && !QuitRequested(); ++frame) {
        rt.GetEngine().Step();
        shots.AtFrame(rt.Render(), static_cast<std::uint64_t>(frame));
    }
    Log::Info(Format("shell: headless ran {} frames, resident {} MiB", frames,
                     static_cast<int>(ResidentMiB() + 0.5)));
    return FinalFlush(shots.Failed() ? EXIT_BAD_INPUT : EXIT_OK);
}

}  // namespace app::shell
