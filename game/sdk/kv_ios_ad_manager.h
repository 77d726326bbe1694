// The iOS ad bridge. On iOS each operation goes to the native library; on every other platform
// (this build) each does nothing and every readiness query answers false. It carries the same
// message methods as the Android bridge on its own "AdObject".
#pragma once

#include <functional>
#include <string_view>

#include "engine/core/component.h"

namespace game::sdk {

class KViOSAdManager final : public engine::Component {
public:
    using antiSuccessDelegate = std::function<void()>;
    antiSuccessDelegate onAntiSuccessHander;  // run when the native anti-addiction view reports success

    static KViOSAdManager* Instance();

    void ShowAntiView() {}
    void SetLogEnable(bool) {}
    void InitSDK(std::string_view, std::string_view) {}
    void LoadNativeBannerWithUnitId(std::string_view) {}
    bool IsReadyNativeBannerWithUnitId(std::string_view) { return false; }
    void SetNativeBannerAlign(int) {}
    void ShowNativeBannerWithUnitId(std::string_view) {}
    void HideNativeBanner() {}
    void RemoveNativeBanner() {}
    void LoadBannerWithUnitId(std::string_view) {}
    bool IsReadyBannerWithUnitId(std::string_view) { return false; }
    void SetBannerAlign(int) {}
    void ShowBannerWithUnitId(std::string_view) {}
    void HideBanner() {}
    void RemoveBanner() {}
    void Loadinterstitial(std::string_view) {}
    bool IsReadyinterstitial(std::string_view) { return false; }
    void Showinterstitial(std::string_view) {}
    void LoadNative(std::string_view, float, float) {}
    bool IsReadNative(std::string_view) { return false; }
    void ShowNative(float, float, float, float, std::string_view) {}
    void RemoveNative() {}
    void LoadVideo(std::string_view) {}
    bool IsReadyVideo(std::string_view) { return false; }
    void ShowVideo(std::string_view) {}
    void UpdateConversionValue(std::string_view) {}

    // The message and the native entry of the anti-addiction view's success.
    void AntiSuccessCallback(const std::string& obj);
    static void antiSuccessHandle();

protected:
    void OnCreate() override;
};

}  // namespace game::sdk
