// InterstitialTimer: the game's own minimum interval between interstitials. The stage controller
// restarts it whenever the game scene starts; only the reward integrator consults it.
#pragma once

#include "game/common/scene_singleton.h"

namespace game::services {

class InterstitialTimer final : public game::common::SceneSingleton<InterstitialTimer> {
public:
    float startedTime = 0;  // seconds since app start at the last restart

    void StartTimer();
    // More than InterstitialInterval seconds (remote configuration, 25 by default) since StartTimer.
    bool CanShow() const;
};

}  // namespace game::services
