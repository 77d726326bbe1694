/*
 * Forwards each call to whichever engine audio is installed at that moment; no pause count or
 * other state is kept here.
 */
#include "game/sdk/ad_audio.h"

#include "engine/core/service.h"
#include "engine/platform/audio.h"

namespace game::sdk::AdAudio {

void Pause() {
    if (engine::platform::Audio* audio = engine::Service<engine::platform::Audio>::TryGet())
        audio->PauseAll();
}

void Resume() {
    if (engine::platform::Audio* audio = engine::Service<engine::platform::Audio>::TryGet())
        audio->ResumeAll();
}

}  // namespace game::sdk::AdAudio
