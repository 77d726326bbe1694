// The bridge to the native publisher SDK's non-ad services: the start-up handshake, remote values,
// notification and review hooks, and enterGame, the one entry that starts the SDK layer. The native
// side (or a scene set-up) calls enterGame; it may also send the message "enterGame" to the object
// "__KVTools", which is how the desktop build's native stand-in does it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/platform/android_bridge.h"
#include "game/common/kv_singleton.h"

namespace game::sdk {

class KVTools final : public game::common::KVSingleton<KVTools> {
public:
    static constexpr const char* ACTIVITY_CLASS = "com.korvogames.KorvoActivity";

    using remoteConfigActivated = std::function<void()>;
    using userAgreementDelegate = std::function<void()>;

    remoteConfigActivated onRemoteConfigHandler;
    userAgreementDelegate onAgreeHander;
    bool isInit = false;
    engine::platform::JavaObject Context;  // the current activity, read when the tools are created

    KVTools();

    void Ini() { InitSuccess(); }
    // Tells the native side that the game has started; a failure is logged and otherwise ignored.
    void InitSuccess();
    // Starts the SDK layer once: the ad back end and its preload, then analytics, online parameters,
    // the login-day bookkeeping and the local notifications.
    void enterGame();
    // The native remote value for key; empty when the platform has none (Android).
    std::string ConfigValueForKey(std::string_view key);
    std::string configValueForKeyAndroid(std::string_view) { return {}; }

    // Native hooks that do nothing on Android.
    void InitSdk(std::string_view, std::string_view) {}
    void SetDefaults(std::string_view) {}
    void SetDefaultWithFileName(std::string_view) {}
    void RegisterAPNS() {}
    void RegisterNotification(std::string_view, std::string_view, std::string_view) {}
    void RemoveNotification(std::string_view) {}
    void RemoveAllNotification() {}
    void ShowReview() {}
    void ShowUserAgreementView(int, int) {}

    // Native entries back into the game.
    static void remoteConfigActivatedHandle();
    static void userAgreementAgreeHandle();

protected:
    void OnCreate() override;
};

}  // namespace game::sdk
