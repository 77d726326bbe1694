/*
 * Creates the iOS bridge on demand and passes the anti-addiction view's success on to the game.
 * The "AntiSuccessCallback" message and the static native entry both end in antiSuccessHandle,
 * which runs the live bridge's handler.
 */
#include "game/sdk/kv_ios_ad_manager.h"

#include "engine/core/engine.h"
#include "game/sdk/ad_object_messages.h"

namespace game::sdk {

KViOSAdManager* KViOSAdManager::Instance() {
    engine::Engine& engine = engine::GetEngine();
    if (KViOSAdManager* live = engine.FindObjectOfType<KViOSAdManager>(true)) return live;
    engine::SceneObject& object = engine.CreateObject(AD_OBJECT_NAME);
    KViOSAdManager& bridge = object.AddComponent<KViOSAdManager>();
    engine.DontDestroyOnLoad(object);
    return &bridge;
}

void KViOSAdManager::OnCreate() {
    AddAdObjectMessageHandlers(*this, "[KViOSAdManager]");
    AddMessageHandler("AntiSuccessCallback", [this](const std::string& obj) { AntiSuccessCallback(obj); });
}

void KViOSAdManager::AntiSuccessCallback(const std::string&) {
    antiSuccessHandle();
}

// Looks the bridge up without Instance(), so a call never creates one; with no engine, bridge or
// handler it does nothing.
void KViOSAdManager::antiSuccessHandle() {
    engine::Engine* engine = engine::Service<engine::Engine>::TryGet();
    if (!engine) return;
    KViOSAdManager* live = engine->FindObjectOfType<KViOSAdManager>(true);
    if (live && live->onAntiSuccessHander) live->onAntiSuccessHander();
}

}  // namespace game::sdk
