// The run loops.
//
// Window: SDL events become pointer samples (mouse, and touch with the finger's id, so the event
// system can drop a second finger), focus and minimise become the engine's focus and pause events,
// F11 toggles full screen, Esc or closing the window quits. A frame is presented only when the
// renderer says it changed, or after an expose, and then only its changed rectangles; the loop
// waits out the rest of each 1/60 s. When nothing will move for a while (no tween, animation,
// particle, task or timer due: Engine::RestSeconds) it skips the frames in which nothing would
// happen and sleeps on the window's events until input comes or the frame tick at or after the
// next due time, so a still screen costs next to nothing. The frames it does run see the same game
// time as before: the one after a rest lasts the whole rest.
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
#include <cmath>
#include <cstdio>
#include <fstream>
#include <future>
#include <string>
#include <thread>

#include "app/app_context.h"
#include "app/shell/gallery_scene.h"
#include "app/shell/runtime.h"
#include "app/shell/signals.h"
#include "app/shell/window.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"
#include "game/scenes/game_scene.h"
#include "game/scenes/game_services.h"
#include "game/scenes/session_record.h"

namespace app::shell {

namespace {

using Clock = std::chrono::steady_clock;
using engine::Format;
using engine::Log;
namespace ui = engine::ui;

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

constexpr auto FRAME = std::chrono::microseconds(16667);
// The longest single wait on the window's events: a quit signal that lands just before a wait
// begins is seen within this.
constexpr auto LONGEST_WAIT = std::chrono::milliseconds(500);

// Sleeps from the frame that began at frameStart until the frame tick at or after `rest` seconds
// from then (REST_FOREVER: no tick), or until an event comes or a quit is asked for. Returns when
// the next frame should begin.
Clock::time_point Rest(Runtime& rt, Clock::time_point frameStart, double rest) {
    Clock::time_point wake = Clock::time_point::max();
    if (rest < engine::REST_FOREVER) {
        const double frame = std::chrono::duration<double>(FRAME).count();
        const auto ticks = static_cast<long long>(std::ceil(std::min(rest, 1e6) / frame - 1e-6));
        wake = frameStart + FRAME * ticks;
    }
    rt.GetEngine().Driver().Resting(rest);
    while (!QuitRequested()) {
        const Clock::time_point now = Clock::now();
        if (now >= wake) return wake;
        const auto left = std::min<Clock::duration>(wake - now, LONGEST_WAIT);
        const int ms = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
        if (SDL_WaitEventTimeout(nullptr, std::max(1, ms)) == 1) break;
    }
    return Clock::now();
}

void PushPointer(Runtime& rt, const engine::render::Viewport& v, ui::PointerAction action, int id, double wx,
                 double wy, game::scenes::SessionRecorder* recorder = nullptr) {
    double sx = 0, sy = 0;
    v.ToScreen(wx, wy, sx, sy);
    if (recorder)
        recorder->Sample(action, id, static_cast<float>(sx), static_cast<float>(sy), v.width, v.height);
    rt.Ui().Events().Push({.action = action,
                           .pointerId = id,
                           .position = {static_cast<float>(sx), static_cast<float>(sy)},
                           .scrollDelta = {}});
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
    // Touches arrive as touches only: SDL's mouse copies of them would be a second pointer.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    auto window = Window::Open({.title = "DrawFix",
                                .width = options.width,
                                .height = options.height,
                                .fullscreen = options.fullscreen});
    if (!window) {
        std::fprintf(stderr,
                     "drawfix play: no window could be opened (is there a display? try --headless)\n");
        return EXIT_BAD_INPUT;
    }
    engine::render::Viewport viewport = window->GetViewport();
    const bool recording = !options.record.empty();
    game::scenes::SessionRecord head;
    if (recording) {
        head.width = viewport.width;
        head.height = viewport.height;
        if (options.now) {
            auto parsed = engine::ParseLocalDateTime(*options.now);
            if (!parsed.ok()) {
                std::fprintf(stderr, "drawfix play: --now: %s\n", parsed.error().c_str());
                return EXIT_BAD_INPUT;
            }
            head.start = parsed.value();
        } else {
            head.start = engine::WallClock().Now();
        }
        head.device = game::scenes::RecordedDevice::Of(engine::platform::DesktopDeviceInfo());
        head.adsClosedByViewer = true;
    }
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
    bool firstPresented = false;
    rt.Render().onFrameChanged = [&](const engine::render::Renderer& r) {
        window->Present(r.Frame(), r.Damaged());
        if (!firstPresented) {
            firstPresented = true;
            Log::Info(Format("shell: first frame presented after {} ms, resident {} MiB",
                             static_cast<int>(MillisecondsSince(start) + 0.5),
                             static_cast<int>(ResidentMiB() + 0.5)));
        }
    };
    std::unique_ptr<game::scenes::GameServices> gameServices;
    if (options.gallery) {
        RegisterGalleryScene(rt.GetEngine());
        rt.GetEngine().LoadScene(GALLERY_SCENE);
    } else {
        gameServices = ShowFirstScene(rt, options, true, recording ? &head : nullptr);
        if (!gameServices) return EXIT_BAD_INPUT;
    }
    std::unique_ptr<game::scenes::SessionRecorder> recorder;
    if (recording) recorder = std::make_unique<game::scenes::SessionRecorder>(rt.GetEngine(), head);
    int status = EXIT_OK;

    // Wakes a rest when a worker's result waits for the main thread.
    const Uint32 wakeEvent = SDL_RegisterEvents(1);
    rt.GetEngine().SetWakeHandler([wakeEvent] {
        SDL_Event e{};
        e.type = wakeEvent;
        SDL_PushEvent(&e);
    });
    bool running = true;
    Clock::time_point next = Clock::now();
    while (running && !QuitRequested()) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT:
                    running = false;
                    break;
                case SDL_KEYDOWN:
                    if (e.key.keysym.sym == SDLK_F11) window->ToggleFullscreen();
                    // No screen of the game takes Esc back yet, so Esc leaves.
                    if (e.key.keysym.sym == SDLK_ESCAPE) running = false;
                    break;
                case SDL_WINDOWEVENT:
                    switch (e.window.event) {
                        case SDL_WINDOWEVENT_EXPOSED:
                            window->MarkExposed();
                            break;
                        case SDL_WINDOWEVENT_SIZE_CHANGED:
                        case SDL_WINDOWEVENT_RESIZED:
                            window->UpdateViewport();
                            break;
                        case SDL_WINDOWEVENT_FOCUS_GAINED:
                            if (recorder) recorder->AppFocus(true);
                            rt.GetEngine().SetApplicationFocus(true);
                            break;
                        case SDL_WINDOWEVENT_FOCUS_LOST:
                            if (recorder) recorder->AppFocus(false);
                            rt.GetEngine().SetApplicationFocus(false);
                            engine::prefs::FlushDirtyPrefs();
                            break;
                        case SDL_WINDOWEVENT_MINIMIZED:
                            if (recorder) recorder->AppPause(true);
                            rt.GetEngine().SetApplicationPause(true);
                            rt.GetEngine().SetShown(false);
                            break;
                        case SDL_WINDOWEVENT_RESTORED:
                            if (recorder) recorder->AppPause(false);
                            rt.GetEngine().SetApplicationPause(false);
                            rt.GetEngine().SetShown(true);
                            break;
                        case SDL_WINDOWEVENT_HIDDEN:
                            rt.GetEngine().SetShown(false);
                            break;
                        case SDL_WINDOWEVENT_SHOWN:
                            rt.GetEngine().SetShown(true);
                            break;
                        case SDL_WINDOWEVENT_CLOSE:
                            running = false;
                            break;
                        default:
                            break;
                    }
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                    if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                    PushPointer(
                        rt, viewport,
                        e.type == SDL_MOUSEBUTTONDOWN ? ui::PointerAction::Down : ui::PointerAction::Up,
                        ui::MOUSE_POINTER, e.button.x * (viewport.scale > 0 ? 1.0 : 1.0), e.button.y,
                        recorder.get());
                    break;
                case SDL_MOUSEMOTION:
                    if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                    PushPointer(rt, viewport, ui::PointerAction::Move, ui::MOUSE_POINTER, e.motion.x,
                                e.motion.y, recorder.get());
                    break;
                case SDL_MOUSEWHEEL:
                    rt.Ui().Events().Push(
                        {.action = ui::PointerAction::Scroll,
                         .pointerId = ui::MOUSE_POINTER,
                         .position = rt.Ui().Events().PointerPosition(),
                         .scrollDelta = {static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)}});
                    break;
                case SDL_FINGERDOWN:
                case SDL_FINGERUP:
                case SDL_FINGERMOTION: {
                    int w = 0, h = 0;
                    window->PixelSize(w, h);
                    const ui::PointerAction action = e.type == SDL_FINGERDOWN ? ui::PointerAction::Down
                                                     : e.type == SDL_FINGERUP ? ui::PointerAction::Up
                                                                              : ui::PointerAction::Move;
                    PushPointer(rt, viewport, action, static_cast<int>(e.tfinger.fingerId & 0x7fffffff),
                                e.tfinger.x * w, e.tfinger.y * h, recorder.get());
                    break;
                }
                default:
                    break;
            }
        }
        if (window->GetViewport() != viewport) {
            viewport = window->GetViewport();
            rt.Resize(viewport.width, viewport.height);
        }
        const bool gameFrame = recorder && recorder->Frames().IsCounting();
        const std::uint64_t frame = recorder ? recorder->Frames().Frame() : 0;
        rt.GetEngine().Step();
        for (const Shot& s : options.shots) {
            if (!gameFrame || static_cast<std::uint64_t>(s.frame) != frame) continue;
            if (!rt.Render().GetRenderer().Capture().SavePng(s.file)) {
                std::fprintf(stderr, "drawfix play: cannot write the shot '%s'\n", s.file.string().c_str());
                status = EXIT_BAD_INPUT;
            }
        }
        if (window->NeedsPresent()) {
            window->Present(rt.Render().GetRenderer().Frame(), {});
        }
        // A recorded session counts frames, so it never skips one.
        const double rest = recording ? 0 : rt.GetEngine().RestSeconds();
        if (rest > std::chrono::duration<double>(FRAME).count()) {
            next = Rest(rt, next, rest);
            continue;
        }
        next += FRAME;
        const Clock::time_point now = Clock::now();
        if (next > now) {
            std::this_thread::sleep_until(next);
        } else {
            next = now;  // a slow frame does not make the next ones hurry
        }
    }
    rt.GetEngine().SetWakeHandler(nullptr);
    Log::Info("shell: quitting");
    status = FinalFlush(status);
    for (const Shot& s : options.shots) {
        if (s.frame != Shot::AT_END || !recorder) continue;
        if (!rt.Render().GetRenderer().Capture().SavePng(s.file)) {
            std::fprintf(stderr, "drawfix play: cannot write the shot '%s'\n", s.file.string().c_str());
            status = EXIT_BAD_INPUT;
        }
    }
    if (recorder) {
        recorder->Finish();
        if (auto saved = recorder->Record().Save(options.record); !saved.ok()) {
            std::fprintf(stderr, "drawfix play: cannot write the recording: %s\n", saved.error().c_str());
            return EXIT_BAD_INPUT;
        }
        Log::Info(Format("shell: {} pointer events recorded to {}", recorder->Record().events.size(),
                         options.record.string()));
    }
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
    if (options.gallery) {
        RegisterGalleryScene(rt.GetEngine());
        rt.GetEngine().LoadScene(GALLERY_SCENE);
    } else {
        gameServices = ShowFirstScene(rt, options, false);
        if (!gameServices) return EXIT_BAD_INPUT;
    }
    Log::Info(Format("shell: headless ready after {} ms", static_cast<int>(MillisecondsSince(start) + 0.5)));

    int frames = options.frames;
    for (const Shot& s : options.shots) frames = std::max(frames, s.frame);
    if (frames <= 0) frames = 60;
    int status = EXIT_OK;
    for (int frame = 1; frame <= frames && !QuitRequested(); ++frame) {
        rt.GetEngine().Step();
        for (const Shot& s : options.shots) {
            if (s.frame != frame) continue;
            if (!rt.Render().GetRenderer().Capture().SavePng(s.file)) {
                std::fprintf(stderr, "drawfix play: cannot write the shot '%s'\n", s.file.string().c_str());
                status = EXIT_BAD_INPUT;
            }
        }
    }
    Log::Info(Format("shell: headless ran {} frames, resident {} MiB", frames,
                     static_cast<int>(ResidentMiB() + 0.5)));
    return FinalFlush(status);
}

}  // namespace app::shell
