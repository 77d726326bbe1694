// GameSounds: the game's sound effects, each loaded once from content/audio when the service is
// installed and played by name wherever the game's events happen. Every button click sounds the
// tap. Effects go straight to the installed audio: the music switch does not reach them, and
// nothing new starts while the audio is paused for a full-screen ad.
//
// Lifetime: made for the Audio installed at the time; it plays nothing once another one (or none)
// is installed. GameServices installs it after the audio and removes it before.
#pragma once

#include <array>
#include <cstddef>

#include "engine/platform/audio.h"
#include "engine/rx/subscription.h"

namespace engine::assets {
class Resources;
}

namespace game::common {

enum class GameSound { Click, Coin, Success, Cracker, Wrong, Pop, Page };
inline constexpr std::size_t GAME_SOUND_COUNT =
    static_cast<std::size_t>(GameSound::Page) + 1;  // Page is last

class GameSounds {
public:
    // Loads every effect into `audio`; files that fail are named together in one warning line and
    // stay silent. Subscribes to the clicks of the installed UI, if there is one.
    GameSounds(engine::platform::Audio& audio, const engine::assets::Resources& resources);
    GameSounds(const GameSounds&) = delete;
    GameSounds& operator=(const GameSounds&) = delete;

    // Installs the service for the installed Audio and Resources; nothing (nullptr) without either,
    // as in headless runs, which have no audio.
    static GameSounds* Install();
    static void Uninstall();
    // Plays the effect through the installed service; nothing when none is installed.
    static void Play(GameSound sound);

    // Starts the effect unless the audio is paused or it sounded too recently (see the table in the
    // .cpp); allocates nothing.
    void PlayNow(GameSound sound);
    // The audio's id of a loaded effect; 0 when it did not load.
    engine::platform::SoundId Id(GameSound sound) const { return _ids[Index(sound)]; }

private:
    static std::size_t Index(GameSound sound) { return static_cast<std::size_t>(sound); }

    engine::platform::Audio* _audio;
    std::array<engine::platform::SoundId, GAME_SOUND_COUNT> _ids{};
    std::array<double, GAME_SOUND_COUNT> _lastPlayed{};
    std::array<bool, GAME_SOUND_COUNT> _playedOnce{};
    engine::rx::Subscription _clicks;
};

}  // namespace game::common
