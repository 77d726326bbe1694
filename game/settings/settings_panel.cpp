/*
 * Opens and closes the panel through one object's active state, which is also read back, so no
 * separate flag can drift from it.
 */
#include "game/settings/settings_panel.h"

#include "engine/core/scene_object.h"
#include "game/sdk/korvo_sdk_manager.h"

namespace game::settings {

void SettingsPanel::Show() {
    game::sdk::KorvoSDKManager::Instance()->LogEventByUmeng("click_setting");
    if (auto* panel = _panel.Get()) {
        panel->SetAsLastSibling();  // over whatever the screen has made since
        panel->SetActive(true);
    }
}

void SettingsPanel::Hide() {
    if (auto* panel = _panel.Get()) panel->SetActive(false);
}

bool SettingsPanel::IsShown() const {
    const auto* panel = _panel.Get();
    // False also while a parent is inactive, even if the panel itself was left active.
    return panel && panel->IsActiveInHierarchy();
}

void SettingsPanel::SetInstagramRewardActive(bool active) {
    if (auto* badge = _firstInstagramLinkTapReward.Get()) badge->SetActive(active);
}

}  // namespace game::settings
