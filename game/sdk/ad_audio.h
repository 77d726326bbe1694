// Game audio around full-screen ads: paused while an ad is on screen, resumed after. Goes to the
// installed engine audio (engine::Service<engine::platform::Audio>); without one there is nothing
// to pause.
#pragma once

namespace game::sdk::AdAudio {

void Pause();
void Resume();

}  // namespace game::sdk::AdAudio
