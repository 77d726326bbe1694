/*
 * Works out the rectangle for a native ad from the projected corners and hands it to
 * KorvoAdManager when an ad is ready. The four getters share one cached measurement.
 */
#include "game/sdk/native_ad.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/sdk/korvo_ad_manager.h"

namespace game::sdk {

NativeAdSlot MeasureNativeAdSlot(float ax, float ay, float bx, float by, float centreY, float screenHeight,
                                 bool horizontal) {
    NativeAdSlot s;
    s.width = bx - ax;
    s.height = std::fabs(by - ay);
    s.x = ax;
    // Taken before the height can shrink below, so the slot keeps the top edge of the full area.
    const float top = centreY + s.height / 2;
    if (horizontal) {
        s.height = std::min(s.height, s.width);
        // An area 600 wide and 400 high becomes 480 wide, with x moved right by 60.
        if (s.width > 1.2f * s.height) {
            s.x += (s.width - 1.2f * s.height) / 2;
            s.width = 1.2f * s.height;
        }
    }
    s.y = screenHeight - top;
    return s;
}

NativeAd* NativeAd::Instance() {
    engine::Engine* engine = engine::Service<engine::Engine>::TryGet();
    NativeAd* live = engine ? engine->FindObjectOfType<NativeAd>() : nullptr;
    if (!live) engine::Log::Error("s_instance == null ");
    return live;
}

void NativeAd::ShowNativeAd() {
    if (KorvoAdManager::Instance()->IsReadyNative())
        KorvoAdManager::Instance()->ShowNative(GetX(), GetY(), GetWidth(), GetHeight());
}

const NativeAdSlot& NativeAd::FirstGetWAndH() {
    // Corners changed after the first getter call have no effect, because the flag is not set
    // again here.
    if (firstFlg) {
        _slot =
            MeasureNativeAdSlot(cornerAX, cornerAY, cornerBX, cornerBY, centreY, screenHeight, horizontal);
        firstFlg = false;
    }
    return _slot;
}

}  // namespace game::sdk
