// The whole game in one process for tests: a headless engine on the fixed 1/60 s step, the UI at
// 1080x1920 (no renderer), an in-memory preferences store, the game's services on the project's
// content and a temporary data folder, and helpers that play strokes as real pointer events.
// Every helper steps frames explicitly.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/service.h"
#include "engine/platform/audio.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/ui_system.h"
#include "game/common/game_sounds.h"
#include "game/presentation/stage_flip.h"
#include "game/scenes/game_scene.h"
#include "game/scenes/game_services.h"
#include "game/scenes/pointer_driver.h"
#include "game/scenes/stroke_path.h"
#include "game/sdk/kv_tools.h"
#include "game/stage/line_drawer.h"
#include "game/stage/stage_manager.h"

namespace game_test {

struct WorldDef {
    game::sdk::desktop::TestAdsConfig ads{.loadLatencySeconds = 0.5, .adDurationSeconds = 2};
    int clearedLevel = 0;  // stored before the game starts
    std::filesystem::path contentDir = std::filesystem::path(DRAWFIX_SOURCE_DIR) / "content";
    bool sound = false;  // audio on SDL's dummy driver with the game's effects, as in a window
};

class World {
public:
    explicit World(WorldDef def = {}) {
        static int counter = 0;
        _dataDir = std::filesystem::temp_directory_path() /
                   ("drawfix-game-test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::remove_all(_dataDir);
        std::filesystem::create_directories(_dataDir);
        engine::Service<engine::prefs::PrefsStore>::Install(engine::prefs::PrefsStore::OpenInMemory());
        if (def.clearedLevel > 0)
            engine::Service<engine::prefs::PrefsStore>::Get().SetInt("ClearedLevel", def.clearedLevel);
        engine::Service<engine::Engine>::Emplace();
        _ui = &engine::Service<engine::ui::UiSystem>::Emplace();
        _ui->Attach(Engine());
        auto installed = game::scenes::GameServices::Install(
            {.dataDir = _dataDir,
             .contentDir = def.contentDir,
             .now = engine::LocalDateTime{.year = 2027, .month = 3, .day = 1, .hour = 10},
             .windowed = false,
             .testAds = def.ads,
             .adsClosedByViewer = false});
        if (installed.ok()) _services = std::move(installed).value();
        if (def.sound) {
            engine::Service<engine::platform::Audio>::Emplace<engine::platform::SdlAudio>();
            game::common::GameSounds::Install();
        }
    }
    ~World() {
        _services.reset();
        _ui->Detach();
        engine::Service<engine::Engine>::Uninstall();
        engine::Service<engine::ui::UiSystem>::Uninstall();
        engine::Service<engine::prefs::PrefsStore>::Uninstall();
        std::filesystem::remove_all(_dataDir);
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    bool Ok() const { return _services != nullptr; }
    engine::Engine& Engine() { return engine::Service<engine::Engine>::Get(); }
    engine::ui::UiSystem& Ui() { return *_ui; }
    engine::prefs::PrefsStore& Prefs() { return engine::Service<engine::prefs::PrefsStore>::Get(); }
    // Times the effect started (a world made with `sound` only).
    int Plays(game::common::GameSound sound) {
        auto& audio =
            static_cast<engine::platform::SdlAudio&>(engine::Service<engine::platform::Audio>::Get());
        return audio.SoundPlays(engine::Service<game::common::GameSounds>::Get().Id(sound));
    }
    const game::stage::StageCatalogue& Catalogue() const { return _services->Catalogue(); }
    const std::filesystem::path& DataDir() const { return _dataDir; }

    // The game scene straight away (no boot), two frames in.
    game::stage::StageManager& StartGame() {
        // The boot's handshake, after which the desktop SDK starts itself, as after a real boot.
        game::sdk::KVTools::Instance()->InitSuccess();
        Engine().LoadScene(game::scenes::GAME_SCENE);
        Engine().StepFrames(2);
        return *game::stage::StageManager::Singleton.Get();
    }
    game::stage::StageManager& Manager() { return *game::stage::StageManager::Singleton.Get(); }
    game::scenes::PointerDriver Pointer() {
        return game::scenes::PointerDriver(*_ui, [this] { Engine().Step(); });
    }
    const game::stage::StageDefinition& Stage(int id) const {
        for (const auto& s : Catalogue().stages)
            if (s.id == id) return s;
        return Catalogue().stages.front();
    }
    // Draws the stroke and waits for its result to be scored.
    void Draw(const std::vector<engine::ui::Vec2>& points) {
        Pointer().Stroke(points);
        Engine().StepFrames(2);
    }
    void DrawAnswer() { Draw(game::scenes::AnswerStroke(Stage(Manager().stageId)).points); }
    void DrawWrong() { Draw(game::scenes::WrongStrokes(Stage(Manager().stageId)).front().points); }
    // Steps until cond holds, at most `seconds` of game time; false when it never did.
    bool Until(const std::function<bool()>& cond, double seconds = 30) {
        const double end = Engine().GetTime().time + seconds;
        while (!cond()) {
            if (Engine().GetTime().time > end) return false;
            Engine().Step();
        }
        return true;
    }
    // Taps Next once it shows and waits for the next level to start.
    bool Next() {
        game::stage::StageManager& m = Manager();
        const int next = m._currentLevel;
        if (!Until([&] { return m._btnNext.Get() && m._btnNext->Owner().IsActiveInHierarchy(); }, 3))
            return false;
        DismissPopUps();
        const auto p = m._btnNext->Rect().Position();
        Pointer().Tap({p.x, p.y});
        // The level is up once the page turn that reveals it is over: the turn takes the input.
        return Until(
            [&] {
                game::stage::StageManager& n = Manager();
                const auto* book = Engine().FindObjectOfType<game::presentation::StageFlip>(true);
                return n._currentLevel == next && !n.isSucceeded && !(book && book->isFlipping);
            },
            60);
    }

    // A pen skin offered after a full gift bar covers the screen: the player says no thanks.
    void DismissPopUps() {
        game::stage::StageManager& m = Manager();
        auto* panel = m._skinGetPanel.Get();
        if (!panel || !panel->Owner().IsActiveInHierarchy() || !panel->_cancelBtn.Get()) return;
        const auto p = panel->_cancelBtn->Rect().Position();
        Pointer().Tap({p.x, p.y});
        Engine().StepFrames(2);
    }

private:
    std::filesystem::path _dataDir;
    engine::ui::UiSystem* _ui = nullptr;
    std::unique_ptr<game::scenes::GameServices> _services;
};

}  // namespace game_test
