// The effects and how each is played. The coin flight lands ten tokens 40 ms apart; ten coin
// sounds on top of each other would clip and drown the rest, so a coin sounds at most every 75 ms
// (five of the ten) and quieter than the one-off effects. A short gap on the tap keeps a double
// tap from sounding like one loud click.
#include "game/common/game_sounds.h"

#include <string>

#include "engine/assets/resources.h"
#include "engine/core/engine.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/service.h"
#include "engine/ui/ui_system.h"

namespace game::common {

namespace {

struct Effect {
    const char* file;  // under the content folder
    float volume;      // 0..1
    double minGap;     // seconds after the last start of the same effect in which it stays silent
};

// In the order of GameSound.
constexpr std::array<Effect, GAME_SOUND_COUNT> EFFECTS{{
    {"audio/click.wav", 0.7f, 0.05},
    {"audio/coin.wav", 0.5f, 0.075},
    {"audio/success.wav", 0.9f, 0},
    {"audio/cracker.wav", 0.7f, 0},
    {"audio/wrong.wav", 0.8f, 0},
    {"audio/pop.wav", 0.8f, 0},
    {"audio/page.wav", 0.7f, 0},
}};

double Now() {
    const engine::Engine* e = engine::Service<engine::Engine>::TryGet();
    return e ? e->GetTime().unscaledTime : 0;
}

}  // namespace

GameSounds::GameSounds(engine::platform::Audio& audio, const engine::assets::Resources& resources)
    : _audio(&audio) {
    std::string failed;
    auto note = [&failed](const std::string& error) { failed += (failed.empty() ? "" : "; ") + error; };
    for (std::size_t i = 0; i < GAME_SOUND_COUNT; ++i) {
        auto file = resources.ResolveFile(EFFECTS[i].file);
        if (!file.ok()) {
            note(file.error());
            continue;
        }
        auto id = audio.LoadSound(file.value());
        if (!id.ok()) {
            note(id.error());
            continue;
        }
        _ids[i] = id.value();
    }
    if (!failed.empty()) engine::Log::Warn("sound: effects left silent: " + failed);
    if (engine::ui::UiSystem* ui = engine::ui::FindUi())
        _clicks = ui->ButtonClicks().Subscribe([this] { PlayNow(GameSound::Click); });
}

GameSounds* GameSounds::Install() {
    auto* audio = engine::Service<engine::platform::Audio>::TryGet();
    auto* resources = engine::Service<engine::assets::Resources>::TryGet();
    if (!audio || !resources) {
        engine::Service<GameSounds>::Uninstall();
        return nullptr;
    }
    return &engine::Service<GameSounds>::Emplace(*audio, *resources);
}

void GameSounds::Uninstall() {
    engine::Service<GameSounds>::Uninstall();
}

void GameSounds::Play(GameSound sound) {
    if (GameSounds* sounds = engine::Service<GameSounds>::TryGet()) sounds->PlayNow(sound);
}

void GameSounds::PlayNow(GameSound sound) {
    const std::size_t i = Index(sound);
    if (i >= GAME_SOUND_COUNT || _ids[i] == 0) return;
    // The ids belong to the audio they were loaded into.
    if (engine::Service<engine::platform::Audio>::TryGet() != _audio) return;
    // An ad is on screen: what the game does meanwhile would sound late, once the ad has gone.
    if (_audio->IsPaused()) return;
    const double now = Now();
    if (_playedOnce[i] && now - _lastPlayed[i] < EFFECTS[i].minGap) return;
    _playedOnce[i] = true;
    _lastPlayed[i] = now;
    _audio->PlaySound(_ids[i], EFFECTS[i].volume);
}

}  // namespace game::common
