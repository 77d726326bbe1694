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
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_context.h"
#include "app/shell/runtime.h"
#include "app/shell/shot_writer.h"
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

struct AutoplayOptions {
    int levels = 0, fromLevel = 0, wrong = 0, focusLossEvery = 0;
    bool declineOffers = false;
    std::filesystem::path out;
};

// The command line; false with the reason in `error`.
bool ParseOptions(const std::vector<std::string>& args, AutoplayOptions& o, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--levels" && hasValue) {
            if (!ParseInt(args[++i], 1, 100000, o.levels))
                return error = "--levels wants a count from 1 to 100000, got '" + args[i] + "'", false;
        } else if (arg == "--from-level" && hasValue) {
            if (!ParseInt(args[++i], 1, 1000000, o.fromLevel))
                return error = "--from-level wants a level from 1 to 1000000, got '" + args[i] + "'", false;
        } else if (arg == "--wrong-strokes" && hasValue) {
            if (!ParseInt(args[++i], 0, 100, o.wrong))
                return error = "--wrong-strokes wants 0 to 100, got '" + args[i] + "'", false;
        } else if (arg == "--focus-loss-every" && hasValue) {
            if (!ParseInt(args[++i], 1, 100000, o.focusLossEvery))
                return error = "--focus-loss-every wants a count of levels from 1 to 100000, got '" +
                               args[i] + "'",
                       false;
        } else if (arg == "--decline-offers") {
            o.declineOffers = true;
        } else if (arg == "--out" && hasValue) {
            o.out = args[++i];
        } else {
            return error = "unknown or incomplete argument '" + std::string(arg) + "'", false;
        }
    }
    if (o.levels == 0) return error = "--levels is needed", false;
    return true;
}

using game::stage::StageManager;
// What went wrong, when something did.
using Failure = std::optional<std::string>;

// Plays the levels through the running game, one step of a player at a time.
class Autoplayer {
public:
    Autoplayer(const AutoplayOptions& options, shell::Runtime& rt, const game::scenes::GameServices& services)
        : _o(options), _rt(rt), _engine(rt.GetEngine()), _services(services), _pointer(rt.Ui(), [this] {
              _engine.Step();
          }) {
        // A level may wait for its interstitial, and a skin offer for its rewarded video, as long as
        // the ad lasts (its screen holds the focus, and the SDK's watchdog lets it take its time) and
        // then for the watchdog to free the game from a close that never comes.
        const game::sdk::SdkSettings& sdk = game::sdk::SdkSettings::Current();
        _adWait = std::max(sdk.showWatchdogSeconds, TestAdSeconds() + sdk.showCloseGraceSeconds) + 60;
    }

    // From the boot scene to the level after the last; a failure says what went wrong.
    Failure Run() {
        _engine.LoadScene(game::scenes::BOOT_SCENE);
        if (!Until([] { return StageManager::Singleton.Get() && StageManager::Singleton->_currentLevel > 0; },
                   30))
            return "the game scene did not start";
        const int first = StageManager::Singleton->_currentLevel;
        for (int level = first; level < first + _o.levels; ++level) {
            if (Failure why = PlayLevel(level)) return why;
            if (_o.focusLossEvery > 0 && (level - first + 1) % _o.focusLossEvery == 0) LookAway();
            if (!_o.out.empty())
                if (Failure why = ShootPageTurn(level)) return why;
        }
        // The last Next: the reward lands and the level after the last one starts.
        const int last = first + _o.levels;
        Until(
            [last] {
                StageManager* m = StageManager::Singleton.Get();
                return m && m->_currentLevel == last && !m->isSucceeded;
            },
            _adWait);
        // The player leaves: the app loses focus (the reminders are worked out then).
        _engine.SetApplicationFocus(false);
        _engine.Step();
        return std::nullopt;
    }

private:
    // Steps until `done` holds; false after `seconds` of game time without it.
    bool Until(const std::function<bool()>& done, double seconds) {
        const double end = _engine.GetTime().time + seconds;
        while (!done()) {
            if (_engine.GetTime().time > end) return false;
            _engine.Step();
        }
        return true;
    }

    // One level: its refused strokes, the answer, a shot of the solved stage, the skin offer, Next.
    Failure PlayLevel(int level) {
        auto ready = [level, this] {
            StageManager* m = StageManager::Singleton.Get();
            // The page turn that reveals the level takes the input until it is over.
            const auto* book = _engine.FindObjectOfType<game::presentation::StageFlip>(true);
            return m && m->_currentLevel == level && !m->isSucceeded && !(book && book->isFlipping);
        };
        if (!Until(ready, _adWait)) return engine::Format("level {} did not start", level);
        const int stageId = StageManager::Singleton->stageId;
        const game::stage::StageDefinition* stage = FindStage(_services.Catalogue(), stageId);
        if (!stage) return engine::Format("level {}: stage {} is not in the catalogue", level, stageId);
        if (Failure why = Solve(level, *stage)) return why;
        auto nextShown = [] {
            StageManager* m = StageManager::Singleton.Get();
            return m && m->_btnNext.Get() && m->_btnNext->Owner().IsActiveInHierarchy();
        };
        if (!Until(nextShown, 5)) return engine::Format("level {}: Next was not shown", level);
        if (!_o.out.empty()) {
            const auto file = _o.out / ("level_" + game::stage::PathGenerator::Padded(level) + "_stage_" +
                                        game::stage::PathGenerator::Padded(stageId) + ".png");
            if (!shell::SaveFrame(_rt.Render(), file)) return "cannot write " + file.string();
        }
        if (Failure why = AnswerSkinOffer(level)) return why;
        const engine::ui::Vec3 next = StageManager::Singleton->_btnNext->Rect().Position();
        _pointer.Tap({next.x, next.y});
        std::printf("level %d: stage %d solved after %d refused strokes\n", level, stageId, _o.wrong);
        std::fflush(stdout);
        return std::nullopt;
    }

    // The wrong strokes, each of which must be scored and refused, then the answer, which must solve it.
    Failure Solve(int level, const game::stage::StageDefinition& stage) {
        const std::vector<game::scenes::Stroke> wrongStrokes = game::scenes::WrongStrokes(stage);
        for (int k = 0; k < _o.wrong; ++k) {
            const game::scenes::Stroke& s = wrongStrokes[static_cast<std::size_t>(k) % wrongStrokes.size()];
            _pointer.Stroke(s.points);
            _engine.StepFrames(2);
            if (StageManager::Singleton->isSucceeded)
                return engine::Format("level {} (stage {}): the wrong stroke '{}' solved it", level, stage.id,
                                      s.name);
            if (StageManager::Singleton->_wrongCount != k + 1)
                return engine::Format("level {} (stage {}): the wrong stroke '{}' was not scored", level,
                                      stage.id, s.name);
        }
        _pointer.Stroke(game::scenes::AnswerStroke(stage).points);
        _engine.StepFrames(2);
        if (!StageManager::Singleton->isSucceeded)
            return engine::Format("level {} (stage {}): the answer stroke was refused", level, stage.id);
        return std::nullopt;
    }

    // A full gift bar's skin offer stands over Next: watch its video, or refuse it.
    Failure AnswerSkinOffer(int level) {
        auto* panel = StageManager::Singleton->_skinGetPanel.Get();
        if (!panel || !panel->Owner().IsActiveInHierarchy()) return std::nullopt;
        engine::ui::Button* choice = _o.declineOffers ? panel->_cancelBtn.Get() : panel->_getBtn.Get();
        if (!choice) return engine::Format("level {}: the skin offer has no button to tap", level);
        const engine::ui::Vec3 at = choice->Rect().Position();
        const int skin = panel->currentIndex;
        _pointer.Tap({at.x, at.y});
        engine::Handle<game::progression::SkinGetPanel> offer(panel);
        auto closed = [offer] { return !offer || !offer->Owner().IsActiveInHierarchy(); };
        bool unlocked = !_o.declineOffers;
        if (!Until(closed, _adWait)) {
            // No video to be had (no fill, a failed show): the offer stays, and a player says no.
            engine::ui::Button* cancel = offer ? offer->_cancelBtn.Get() : nullptr;
            if (!cancel) return engine::Format("level {}: the skin offer has no button to refuse it", level);
            const engine::ui::Vec3 no = cancel->Rect().Position();
            _pointer.Tap({no.x, no.y});
            if (!Until(closed, 5)) return engine::Format("level {}: the skin offer did not close", level);
            unlocked = false;
        }
        std::printf("level %d: pen skin %d offered, %s\n", level, skin,
                    unlocked           ? "unlocked by its video"
                    : _o.declineOffers ? "declined"
                                       : "declined: no video to watch");
        return std::nullopt;
    }

    // A player who looks at another app while the coins fly, and comes back.
    void LookAway() {
        _engine.SetApplicationFocus(false);
        _engine.Step();
        _engine.SetApplicationFocus(true);
        _engine.Step();
    }

    // Shots of the page turn that follows: the finished stage curls away over the next one.
    Failure ShootPageTurn(int level) {
        engine::Handle<game::presentation::StageFlip> flip(
            _engine.FindObjectOfType<game::presentation::StageFlip>(true));
        if (!Until([flip] { return flip && flip->isFlipping; }, 60)) return std::nullopt;
        for (int shot = 1; shot <= 3 && flip && flip->isFlipping; ++shot) {
            _engine.StepFrames(20);
            const auto file = _o.out / ("level_" + game::stage::PathGenerator::Padded(level) + "_turn_" +
                                        std::to_string(shot) + ".png");
            if (!shell::SaveFrame(_rt.Render(), file)) return "cannot write " + file.string();
        }
        return std::nullopt;
    }

    const AutoplayOptions& _o;
    shell::Runtime& _rt;
    engine::Engine& _engine;
    const game::scenes::GameServices& _services;
    game::scenes::PointerDriver _pointer;
    double _adWait = 0;
};

}  // namespace

int RunAutoplayCommand(AppContext& ctx) {
    AutoplayOptions options;
    if (std::string error; !ParseOptions(ctx.args, options, error)) return Bad(error);
    std::optional<engine::LocalDateTime> now;
    if (ctx.now) {
        auto parsed = engine::ParseLocalDateTime(*ctx.now);
        if (!parsed.ok()) return Bad("--now: " + parsed.error());
        now = parsed.value();
    }
    std::error_code ec;
    std::filesystem::create_directories(ctx.dataDir, ec);
    if (!options.out.empty()) std::filesystem::create_directories(options.out, ec);
    if (ec) return Failed("cannot create a folder: " + ec.message());
    OpenGameLog(ctx);

    auto created = shell::Runtime::Create(
        {.width = 1080, .height = 1920, .realTime = false, .dataDir = ctx.dataDir, .openPrefs = true});
    if (!created.ok()) return Failed(created.error());
    std::unique_ptr<shell::Runtime> rt = std::move(created).value();
    // Only the shots asked for are rendered.
    rt->Render().Detach();
    if (options.fromLevel > 0) {
        game::values::ClearedStageLevel::SetValue(options.fromLevel - 1);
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
    Failure why = Autoplayer(options, *rt, *services).Run();
    if (why) {
        std::fprintf(stderr, "drawfix autoplay: %s\n", why->c_str());
        services.reset();
        rt.reset();
        return EXIT_NOT_FOUND;
    }
    const int status = FinalFlush(EXIT_OK);
    services.reset();
    rt.reset();
    engine::Log::CloseFile();
    return status;
}

}  // namespace app
