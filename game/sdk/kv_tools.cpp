/*
 * Connects the native publisher SDK with the game: enterGame starts ads and analytics through
 * KorvoSDKManager, and the static handles pass native callbacks to the handlers set on the KVTools
 * instance, doing nothing while a handler is empty.
 */
#include "game/sdk/kv_tools.h"

#include "engine/core/engine.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "game/sdk/korvo_sdk_manager.h"
#include "game/sdk/remote_values.h"

namespace game::sdk {

// A failure is not logged here; Context then stays default-constructed.
KVTools::KVTools() {
    engine::Result<engine::platform::JavaObject> activity =
        engine::platform::AndroidJavaClass(engine::platform::ANDROID_PLAYER_CLASS)
            .GetStatic<engine::platform::JavaObject>("currentActivity");
    if (activity) Context = *activity;
}

void KVTools::OnCreate() {
    Instance();
    engine::GetEngine().DontDestroyOnLoad(Owner());
    AddMessageHandler("enterGame", [this](const std::string&) { enterGame(); });
}

void KVTools::InitSuccess() {
    engine::Result<void> r = engine::platform::AndroidJavaClass(ACTIVITY_CLASS).CallStatic("initSuccess");
    if (!r) engine::Log::Error(engine::Format("Korvo: InitSuccess exception: {}", r.error()));
}

// Can be reached directly or by message; once isInit is set, further calls return at once. Ads are
// started before analytics.
void KVTools::enterGame() {
    if (isInit) return;
    KorvoSDKManager::Instance()->initAdsSDK();
    KorvoSDKManager::Instance()->initAnalytics();
    isInit = true;
    engine::Log::Info("Korvo: 初始化SDK");
}

// An installed RemoteValues service answers first; without it each key yields an empty string.
std::string KVTools::ConfigValueForKey(std::string_view key) {
    if (const RemoteValues* remote = engine::Service<RemoteValues>::TryGet()) return remote->ValueForKey(key);
    return configValueForKeyAndroid(key);
}

void KVTools::remoteConfigActivatedHandle() {
    if (KVTools* tools = Instance(); tools->onRemoteConfigHandler) tools->onRemoteConfigHandler();
}

void KVTools::userAgreementAgreeHandle() {
    if (KVTools* tools = Instance(); tools->onAgreeHander) tools->onAgreeHander();
}

}  // namespace game::sdk
