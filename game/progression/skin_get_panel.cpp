/*
 * Carries an offer from setup to reward: the registry and skin id are stored on the panel, and the
 * ad callback reads them back when it runs, so a later setup replaces the skin being granted. The
 * registry does the unlocking and storing, and both outcomes end by deactivating the panel's
 * object.
 */
#include "game/progression/skin_get_panel.h"

#include "engine/core/scene_object.h"
#include "game/sdk/korvo_analytics_manager.h"
#include "game/sdk/korvo_sdk_manager.h"

namespace game::progression {

void SkinGetPanel::OnAwake() {
    if (auto* get = _getBtn.Get())
        AddSubscription(get->Clicked().Subscribe([this] { clickGetPenCallback(); }));
    if (auto* cancel = _cancelBtn.Get())
        AddSubscription(cancel->Clicked().Subscribe([this] { clickCancel(); }));
    if (auto* analytics = game::sdk::KorvoAnalyticsManager::Instance())
        analytics->LogEventByUmengAdShow(AD_POSITION);
}

void SkinGetPanel::SetSkinImage(const engine::ui::Sprite& picture) {
    if (auto* image = _skinImage.Get()) image->SetSprite(picture);
}

void SkinGetPanel::SetPenSkinSetting(SkinImageSetter& registry, std::int32_t skinId) {
    _penSkinImageSetter = engine::Handle<SkinImageSetter>(&registry);
    currentIndex = skinId;
}

void SkinGetPanel::clickGetPenCallback() {
    auto* sdk = game::sdk::KorvoSDKManager::Instance();
    if (!sdk) return;
    // The callback may run after the panel is gone, so it holds a handle and gives up when that no
    // longer resolves.
    engine::Handle<SkinGetPanel> self(this);
    sdk->PlayRewardAd(AD_POSITION, [self] {
        SkinGetPanel* panel = self.Get();
        if (!panel) return;
        if (auto* registry = panel->_penSkinImageSetter.Get()) {
            registry->Unlock(panel->currentIndex);
            registry->Select(panel->currentIndex);
        }
        panel->Owner().SetActive(false);
    });
}

void SkinGetPanel::clickCancel() {
    Owner().SetActive(false);
}

}  // namespace game::progression
