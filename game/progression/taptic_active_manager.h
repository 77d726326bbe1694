// TapticActiveManager: one light haptic tap when vibration is on ("VibrationActive"), through the
// installed haptics. The settings screen that switches it comes later; this is the tap the stage
// loop and the coin flight ask for.
#pragma once

namespace game::progression {

class TapticActiveManager {
public:
    TapticActiveManager() = delete;
    static void Impact();
};

}  // namespace game::progression
