/*
 * Starts the looping music and passes the mute state to the audio service, if there is one. The
 * state is also kept in _mute, so a SetMute made before the start still counts.
 */
#include "game/settings/bgm_player.h"

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/core/service.h"
#include "engine/platform/audio.h"

namespace game::settings {

void BgmPlayer::OnStart() {
    auto* audio = engine::Service<engine::platform::Audio>::TryGet();
    auto* resources = engine::Service<engine::assets::Resources>::TryGet();
    if (!audio || !resources) return;
    auto file = resources->ResolveFile(clip);
    // An unresolved clip costs only a warning; the game goes on without music.
    if (!file.ok()) {
        engine::Log::Warn("settings: background music: " + file.error());
        return;
    }
    // Set before playback so that a muted start is not heard.
    audio->SetMusicMuted(_mute);
    if (auto played = audio->PlayMusic(file.value(), true); !played.ok())
        engine::Log::Warn("settings: background music: " + played.error());
}

void BgmPlayer::SetMute(bool mute) {
    _mute = mute;
    if (auto* audio = engine::Service<engine::platform::Audio>::TryGet()) audio->SetMusicMuted(mute);
}

}  // namespace game::settings
