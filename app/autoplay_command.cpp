// `drawfix autoplay --levels N [--from-level L] [--wrong-strokes K] [--out DIR]`: plays the game
// headless on the fixed 1/60 s step, through the boot scene, as a player would: for each level K
// strokes that must be refused, then the answer line, each as real pointer events (press, a drag
// every frame, release) through the event system; then a tap on Next, the coin flight, the test ads
// closing by themselves, and the next level. One line per level; with --out a PNG of each solved
// level. A pen-skin offer after a full gift bar is accepted by watching its rewarded video, or
// refused with --decline-offers. --from-level L starts at level L (the cleared level is set to L - 1 first).
// Exit 0 when every level went as expected, 1 when one did not, 2 on bad input. With --out, also three shots
// of the page turn after each level (level_NNN_turn_K.png).
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "app/app_context.h"
#include "app/shell/runtime.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"
#include "game/presentation/stage_flip.h"
#include "game/progression/skin_get_panel.h"
#include "game/scenes/game_scene.h"
#include "game/scenes/game_services.h"
#include "game/scenes/pointer_driver.h"
#include "game/scenes/stroke_path.h"
#include "game/sdk/desktop/desktop_sdk.h"
#include "game/sdk/sdk_settings.h"
#include "game/stage/path_generator.h"
#include "game/stage/stage_manager.h"
#include "game/values/player_values.h"

namespace app {

namespace {

constexpr const char* USAGE =
    "usage: drawfix autoplay --levels N [--from-level L] [--wrong-strokes K] [--decline-offers] [--out DIR] "
    "[--focus-loss-every M] [--data-dir DIR]\n";

int Bad(const std::string& message) {
    std::fprintf(stderr, "drawfix autoplay: %s\n%s", message.c_str(), USAGE);
    return EXIT_BAD_INPUT;
}

// A failure that is not the command line's (the store is held, a folder cannot be made): the
// usage text would only hide the reason.
int Failed(const std::string& message) {
    std::fprintf(stderr, "drawfix autoplay: %s\n", message.c_str());
    return EXIT_BAD_INPUT;
}

bool ParseInt(std::string_view text, int lo, int hi, int& out) {
    int v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

// An ad's time on screen on the desktop test-ad network that this run installed.
double TestAdSeconds() {
    const auto* sdk = engine::Service<game::sdk::desktop::DesktopSdk>::TryGet();
    return sdk && sdk->network ? sdk->network->Config().adDurationSeconds : 0;
}

const game::stage::StageDefinition* FindStage(const game::stage::StageCatalogue& catalogue, int id) {
    for (const auto& s : catalogue.stages)
        if (s.id == id) return &s;
    return nullptr;
}

}  // namespace

int RunAutoplayCommand(AppContext& ctx) {
    int levels = 0, fromLevel = 0, wrong = 0, focusLossEvery = 0;
    bool declineOffers = false;
    std::filesystem::path out;
    for (std::size_t i = 0; i < ctx.args.size(); ++i) {
        const std::string_view arg = ctx.args[i];
        const bool hasValue = i + 1 < ctx.args.size();
        if (arg == "--levels" && hasValue) {
            if (!ParseInt(ctx.args[++i], 1, 100000, levels))
                return Bad("--levels wants a count from 1 to 100000, got '" + ctx.args[i] + "'");
        } else if (arg == "--from-level" && hasValue) {
            if (!ParseInt(ctx.args[++i], 1, 1000000, fromLevel))
                return Bad("--from-level wants a level from 1 to 1000000, got '" + ctx.args[i] + "'");
        } else if (arg == "--wrong-strokes" && hasValue) {
            if (!ParseInt(ctx.args[++i], 0, 100, wrong))
                return Bad("--wrong-strokes wants 0 to 100, got '" + ctx.args[i] + "'");
        } else if (arg == "--focus-loss-every" && hasValue) {
            if (!ParseInt(ctx.args[++i], 1, 100000, focusLossEvery))
                return Bad("--focus-loss-every wants a count of levels from 1 to 100000, got '" + ctx.args[i] + "'");
        } else if (arg == "--decline-offers") {
            declineOffers = true;
        } else if (arg == "--out" && hasValue) {
            out = ctx.args[++i];
        } else {
            return Bad("unknown or incomplete argument '" + std::string(arg) + "'");
        }
    }
    if (levels == 0) return Bad("--levels is needed");
    std::optional<engine::LocalDateTime> now;
    if (ctx.now) {
        auto parsed = engine::ParseLocalDateTime(*ctx.now);
        if (!parsed.ok()) return Bad("--now: " + parsed.error());
        now = parsed.value();
    }
    std::error_code ec;
    std::filesystem::create_directories(ctx.dataDir, ec);
    if (!out.empty()) std::filesystem::create_directories(out, ec);
    if (ec) return Failed("cannot create a folder: " + ec.message());
    OpenGameLog(ctx);

    auto created = shell::Runtime::Create(
        {.width = 1080, .height = 1920, .realTime = false, .dataDir = ctx.dataDir, .openPrefs = true});
    if (!created.ok()) return Failed(created.error());
    std::unique_ptr<shell::Runtime> rt = std::move(created).value();
    // Only the shots asked for are rendered.
    rt->Render().Detach();
    if (fromLevel > 0) {
        game::values::ClearedStageLevel::SetValue(fromLevel - 1);
        engine::prefs::FlushDirtyPrefs();
    }
    auto installed = game::scenes::GameServices::Install({.dataDir = ctx.dataDir,
                                                          .contentDir = {},
                                                          .now = now,
                                                          .windowed = false,
                                                          .testAds = {},
                                                          .adsClosedByViewer = false});
    if (!installed.ok()) return Failed(installed.error());
    std::unique_ptr<game::scenes::GameServices> services = std::move(installed).value();
    engine::Engine& engine = rt->GetEngine();

    auto step = [&engine] { engine.Step(); };
    // Steps until `done` holds; false after `seconds` of game time without it.
    auto until = [&engine](const std::function<bool()>& done, double seconds) {
        const double end = engine.GetTime().time + seconds;
        while (!done()) {
            if (engine.GetTime().time > end) return false;
            engine.Step();
        }
        return true;
    };
    auto fail = [&](const std::string& why) {
        std::fprintf(stderr, "drawfix autoplay: %s\n", why.c_str());
        services.reset();
        rt.reset();
        return EXIT_NOT_FOUND;
    };

    // A level may wait for its interstitial, and a skin offer for its rewarded video, as long as the
    // ad lasts (its screen holds the focus, and the SDK's watchdog lets it take its time) and then
    // for the watchdog to free the game from a close that never comes.
    const game::sdk::SdkSettings& sdkSettings = game::sdk::SdkSettings::Current();
    const double adWait =
        std::max(sdkSettings.showWatchdogSeconds, TestAdSeconds() + sdkSettings.showCloseGraceSeconds) + 60;
    engine.LoadScene(game::scenes::BOOT_SCENE);
    using game::stage::StageManager;
    if (!until([] { return StageManager::Singleton.Get() && StageManager::Singleton->_currentLevel > 0; },
               30))
        return fail("the game scene did not start");
    game::scenes::PointerDriver pointer(rt->Ui(), step);
    const int first = StageManager::Singleton->_currentLevel;
    for (int level = first; level < first + levels; ++level) {
        auto ready = [level, &engine] {
            StageManager* m = StageManager::Singleton.Get();
            // The page turn that reveals the level takes the input until it is over.
            const auto* book = engine.FindObjectOfType<game::presentation::StageFlip>(true);
            return m && m->_currentLevel == level && !m->isSucceeded && !(book && book->isFlipping);
        };
        if (!until(ready, adWait)) return fail(engine::Format("level {} did not start", level));
        StageManager& manager = *StageManager::Singleton.Get();
        const int stageId = manager.stageId;
        const game::stage::StageDefinition* stage = FindStage(services->Catalogue(), stageId);
        if (!stage) return fail(engine::Format("level {}: stage {} is not in the catalogue", level, stageId));
        const std::vector<game::scenes::Stroke> wrongStrokes = game::scenes::WrongStrokes(*stage);
        for (int k = 0; k < wrong; ++k) {
            const game::scenes::Stroke& s = wrongStrokes[static_cast<std::size_t>(k) % wrongStrokes.size()];
            pointer.Stroke(s.points);
            engine.StepFrames(2);
            if (StageManager::Singleton->isSucceeded)
                return fail(engine::Format("level {} (stage {}): the wrong stroke '{}' solved it", level,
                                           stageId, s.name));
            if (StageManager::Singleton->_wrongCount != k + 1)
                return fail(engine::Format("level {} (stage {}): the wrong stroke '{}' was not scored", level,
                                           stageId, s.name));
        }
        pointer.Stroke(game::scenes::AnswerStroke(*stage).points);
        engine.StepFrames(2);
        if (!StageManager::Singleton->isSucceeded)
            return fail(engine::Format("level {} (stage {}): the answer stroke was refused", level, stageId));
        auto nextShown = [] {
            StageManager* m = StageManager::Singleton.Get();
            return m && m->_btnNext.Get() && m->_btnNext->Owner().IsActiveInHierarchy();
        };
        if (!until(nextShown, 5)) return fail(engine::Format("level {}: Next was not shown", level));
        if (!out.empty()) {
            rt->Render().RenderNow();
            const auto file = out / ("level_" + game::stage::PathGenerator::Padded(level) + "_stage_" +
                                     game::stage::PathGenerator::Padded(stageId) + ".png");
            if (!rt->Render().GetRenderer().Capture().SavePng(file))
                return fail("cannot write " + file.string());
        }
        // A full gift bar's skin offer stands over Next: watch its video, or refuse it.
        if (auto* panel = StageManager::Singleton->_skinGetPanel.Get();
            panel && panel->Owner().IsActiveInHierarchy()) {
            engine::ui::Button* choice = declineOffers ? panel->_cancelBtn.Get() : panel->_getBtn.Get();
            if (!choice) return fail(engine::Format("level {}: the skin offer has no button to tap", level));
            const engine::ui::Vec3 at = choice->Rect().Position();
            const int skin = panel->currentIndex;
            pointer.Tap({at.x, at.y});
            engine::Handle<game::progression::SkinGetPanel> offer(panel);
            auto closed = [offer] { return !offer || !offer->Owner().IsActiveInHierarchy(); };
            bool unlocked = !declineOffers;
            if (!until(closed, adWait)) {
                // No video to be had (no fill, a failed show): the offer stays, and a player says no.
                engine::ui::Button* cancel = offer ? offer->_cancelBtn.Get() : nullptr;
                if (!cancel)
                    return fail(engine::Format("level {}: the skin offer has no button to refuse it", level));
                const engine::ui::Vec3 no = cancel->Rect().Position();
                pointer.Tap({no.x, no.y});
                if (!until(closed, 5))
                    return fail(engine::Format("level {}: the skin offer did not close", level));
                unlocked = false;
            }
            std::printf("level %d: pen skin %d offered, %s\n", level, skin,
                        unlocked        ? "unlocked by its video"
                        : declineOffers ? "declined"
                                        : "declined: no video to watch");
        }
        const engine::ui::Vec3 next = StageManager::Singleton->_btnNext->Rect().Position();
        pointer.Tap({next.x, next.y});
        std::printf("level %d: stage %d solved after %d refused strokes\n", level, stageId, wrong);
        std::fflush(stdout);
        if (focusLossEvery > 0 && (level - first + 1) % focusLossEvery == 0) {
            // A player who looks at another app while the coins fly, and comes back.
            engine.SetApplicationFocus(false);
            engine.Step();
            engine.SetApplicationFocus(true);
            engine.Step();
        }
        if (!out.empty()) {
            // Shots of the page turn that follows: the finished stage curls away over the next one.
            engine::Handle<game::presentation::StageFlip> flip(
                engine.FindObjectOfType<game::presentation::StageFlip>(true));
            if (until([flip] { return flip && flip->isFlipping; }, 60)) {
                for (int shot = 1; shot <= 3 && flip && flip->isFlipping; ++shot) {
                    engine.StepFrames(20);
                    rt->Render().RenderNow();
                    const auto file = out / ("level_" + game::stage::PathGenerator::Padded(level) + "_turn_" +
                                             std::to_string(shot) + ".png");
                    if (!rt->Render().GetRenderer().Capture().SavePng(file))
                        return fail("cannot write " + file.string());
                }
            }
        }
    }
    // The last Next: the reward lands and the level after the last one starts.
    const int last = first + levels;
    until(
        [last] {
            StageManager* m = StageManager::Singleton.Get();
            return m && m->_currentLevel == last && !m->isSucceeded;
        },
        adWait);
    // The player leaves: the app loses focus (the reminders are worked out then).
    engine.SetApplicationFocus(false);
    engine.Step();
    const int status = FinalFlush(EXIT_OK);
    services.reset();
    rt.reset();
    engine::Log::CloseFile();
    return status;
}

}  // namespace app
