// TapticActiveManager: one light haptic tap when vibration is on ("VibrationActive"), through the
// installed haptics. Asked for by the stage loop on a cleared stage and by the coin flight for
// every coin that lands. The flag is read at every tap, so the settings switch acts at once. It
// holds no state, so it is a static call rather than a scene object kept across scene loads: the
// callers then need no scene to find it in.
#pragma once

namespace game::progression {

class TapticActiveManager {
public:
    TapticActiveManager() = delete;
    // Logs "Impact: True" (or "False") and taps only when vibration is on.
    static void Impact();
};

}  // namespace game::progression
