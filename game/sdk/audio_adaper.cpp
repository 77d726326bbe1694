/*
 * Pauses and resumes the engine's audio. Both public ways to resume share one helper, so calling
 * one after the other just repeats the same request.
 */
#include "game/sdk/audio_adaper.h"

#include "engine/core/service.h"
#include "engine/platform/audio.h"

namespace game::sdk::AudioAdaper {

namespace {
void ResumeAll() {
    if (engine::platform::Audio* audio = engine::Service<engine::platform::Audio>::TryGet())
        audio->ResumeAll();
}
}  // namespace

void Pause() {
    if (engine::platform::Audio* audio = engine::Service<engine::platform::Audio>::TryGet())
        audio->PauseAll();
}

void Reset() {
    ResumeAll();
}

void SetGameSound() {
    ResumeAll();
}

}  // namespace game::sdk::AudioAdaper
