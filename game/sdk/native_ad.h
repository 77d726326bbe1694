// Marks where a native ad goes: the component's screen rectangle, measured once and cached. Native
// ads are switched off in this configuration and nothing in the game shows one; the placement
// arithmetic is kept so that switching them on needs no new code.
#pragma once

#include "engine/core/component.h"

namespace game::sdk {

// The slot of a native ad in screen pixels (y from the top of the screen).
struct NativeAdSlot {
    float x = 0, y = 0, width = 0, height = 0;
};

// The slot of a marked area from its projected corners (screen y grows upwards): top-left A,
// bottom-right B and the centre. A horizontal slot is no wider than 1.2 times its height and is
// centred in the area.
NativeAdSlot MeasureNativeAdSlot(float ax, float ay, float bx, float by, float centreY, float screenHeight,
                                 bool horizontal);

class NativeAd final : public engine::Component {
public:
    bool horizontal = true;
    // The marked area's projected corners, as the UI reports them (screen pixels, y up).
    float cornerAX = 0, cornerAY = 0, cornerBX = 0, cornerBY = 0, centreY = 0, screenHeight = 1920;

    // The live component; logs "s_instance == null " when none has registered.
    static NativeAd* Instance();

    void ShowNativeAd();
    float GetX() { return FirstGetWAndH().x; }
    float GetY() { return FirstGetWAndH().y; }
    float GetWidth() { return FirstGetWAndH().width; }
    float GetHeight() { return FirstGetWAndH().height; }

private:
    const NativeAdSlot& FirstGetWAndH();
    bool firstFlg = true;
    NativeAdSlot _slot;
};

}  // namespace game::sdk
