// A failing native call on the phone surfaces as a platform exception in the caller. Here it is
// logged as an error and read as "nothing happened": a readiness query answers false, so the ad
// flow reports a failure to the game and retries loading within its budget.
#include "game/sdk/kv_android_ad_manager.h"

#include "engine/core/engine.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "game/sdk/ad_object_messages.h"

namespace game::sdk {

// Searches the engine on each call instead of keeping a pointer, so a bridge that already exists
// is reused and a second "AdObject" is made only when the search finds none.
KVAndroidAdManager* KVAndroidAdManager::Instance() {
    engine::Engine& engine = engine::GetEngine();
    if (KVAndroidAdManager* live = engine.FindObjectOfType<KVAndroidAdManager>(true)) return live;
    engine::SceneObject& object = engine.CreateObject(AD_OBJECT_NAME);
    KVAndroidAdManager& bridge = object.AddComponent<KVAndroidAdManager>();
    engine.DontDestroyOnLoad(object);
    return &bridge;
}

// The activity is read once, here. On failure the bridge is still created, and currentActivity
// stays default-constructed and is passed on like that by later calls.
KVAndroidAdManager::KVAndroidAdManager() {
    engine::platform::AndroidJavaClass player(engine::platform::ANDROID_PLAYER_CLASS);
    engine::Result<engine::platform::JavaObject> activity =
        player.GetStatic<engine::platform::JavaObject>("currentActivity");
    if (activity)
        currentActivity = *activity;
    else
        engine::Log::Error(engine::Format("[KVAndroidAdManager] no current activity: {}", activity.error()));
}

void KVAndroidAdManager::OnCreate() {
    AddAdObjectMessageHandlers(*this, "[KVAndroidAdManager]");
}

// Passes the activity as the sole argument, so it suits only Java methods that take nothing else.
// The caller is not told about a failure; it shows only in the log.
void KVAndroidAdManager::Call(const char* method) {
    if (engine::Result<void> r = androidNBSDKManager.CallStatic(method, currentActivity); !r)
        engine::Log::Error(engine::Format("[KVAndroidAdManager] {} failed: {}", method, r.error()));
}

// Unlike Call, passes no activity. A failed call and a genuine "not ready" both come back as
// false, and only the log tells them apart.
bool KVAndroidAdManager::Ask(const char* method) {
    engine::Result<bool> r = androidNBSDKManager.CallStatic<bool>(method);
    if (!r) {
        engine::Log::Error(engine::Format("[KVAndroidAdManager] {} failed: {}", method, r.error()));
        return false;
    }
    return *r;
}

// The unit id is ignored here and in the ad methods below; the Java side is never told which unit
// was asked for.
void KVAndroidAdManager::Loadinterstitial(std::string_view) {
    Call("preLoadInteraction");
}
bool KVAndroidAdManager::IsReadyinterstitial(std::string_view) {
    return Ask("interactionCached");
}
void KVAndroidAdManager::Showinterstitial(std::string_view) {
    Call("showInteractionVideoAd");
}
void KVAndroidAdManager::LoadVideo(std::string_view) {
    Call("preloadRewardAd");
}
bool KVAndroidAdManager::IsReadyVideo(std::string_view) {
    return Ask("isRewardVideoCached");
}
void KVAndroidAdManager::ShowVideo(std::string_view) {
    Call("showRewardVideo");
}

// Makes its own call instead of using Call, because the Java method also takes the width and
// height.
void KVAndroidAdManager::LoadNative(std::string_view, float width, float height) {
    if (engine::Result<void> r =
            androidNBSDKManager.CallStatic("preloadNativeAd", currentActivity, width, height);
        !r)
        engine::Log::Error(engine::Format("[KVAndroidAdManager] preloadNativeAd failed: {}", r.error()));
}

}  // namespace game::sdk
