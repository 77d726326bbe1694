// The login-day bookkeeping: which days of the year the game was started on, the "next_day_login"
// attribution event on the first start of the day after the first start day, and whether this run
// is inside the new player's first-login-day window.
#pragma once

#include "game/common/korvo_scene_singleton.h"

namespace game::sdk {

class KorvoUtilsInner final : public game::common::KorvoSceneSingleton<KorvoUtilsInner> {
public:
    // True while the player is inside the first-login-day window (decided once a run).
    bool isFirstDayLogin = false;

    void Check2DaysLogin();
    // Records the first start's time, once ever.
    void SaveFirstLoginTime();
};

// Does nothing; the SDK start creates it.
class KorvoLogicManager final : public game::common::KorvoSceneSingleton<KorvoLogicManager> {
public:
    void Init() {}
};

}  // namespace game::sdk
