// AudioAdaper: game audio around full-screen ads, paused while an ad is on screen and resumed
// after. Goes to the installed engine audio (engine::Service<engine::platform::Audio>); without
// one there is nothing to pause. It lives beside the ad manager because the SDK layer may not reach
// into the game's settings.
#pragma once

namespace game::sdk::AudioAdaper {

// Pauses music and every sounding effect.
void Pause();
// Reset and SetGameSound both resume what Pause paused; the ad flow calls one before the game's
// callback and the other after it, so audio is on again whatever the callback does.
void Reset();
void SetGameSound();

}  // namespace game::sdk::AudioAdaper
