// The Android ad bridge: a component on the scene object "AdObject" that calls the static methods
// of the native SDK's Java class com.korvo.nimbus.NBSDKManager and receives the SDK's notifications
// as messages (ad_object_messages.h). Created on first use, kept across scene loads.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/platform/android_bridge.h"

namespace game::sdk {

class KVAndroidAdManager final : public engine::Component {
public:
    static constexpr const char* JAVA_CLASS = "com.korvo.nimbus.NBSDKManager";

    std::string isReward = "False";

    // Opens the Java class and reads the current activity.
    KVAndroidAdManager();

    // The live bridge; creates "AdObject" with it when there is none. Valid until the end of the
    // current call.
    static KVAndroidAdManager* Instance();

    void InitSDK(std::string_view appID, std::string_view appKey) { (void)appID, (void)appKey; }
    void Loadinterstitial(std::string_view unitId);
    bool IsReadyinterstitial(std::string_view unitId);
    void Showinterstitial(std::string_view unitId);
    void LoadVideo(std::string_view unitId);
    bool IsReadyVideo(std::string_view unitId);
    void ShowVideo(std::string_view unitId);
    void LoadNative(std::string_view unitId, float width, float height);
    void LoadBannerWithUnitId(std::string_view) {}
    void ShowBannerWithUnitId(std::string_view) {}
    void HideBanner() {}
    void RemoveBanner() {}
    void ShowNative(float, float, float, float, std::string_view) {}
    void RemoveNative() {}
    bool IsReadyBannerWithUnitId(std::string_view) { return false; }
    bool IsReadNative(std::string_view) { return false; }

protected:
    void OnCreate() override;

private:
    // Runs a call that returns nothing; a failure is logged (the phone would raise it).
    void Call(const char* method);
    bool Ask(const char* method);

    engine::platform::AndroidJavaClass androidNBSDKManager{JAVA_CLASS};
    engine::platform::JavaObject currentActivity;
};

}  // namespace game::sdk
