// SettingsPanel: the panel with the music and vibration switches and the link to the game's
// social-media page, with a badge announcing the reward for the first tap on it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/settings/toggle_mobile_ui.h"
#include "game/settings/url_link.h"

namespace game::settings {

class SettingsPanel final : public engine::Component {
public:
    engine::Handle<ToggleMobileUI> _soundToggle;
    engine::Handle<ToggleMobileUI> _vibrationToggle;
    engine::Handle<UrlLink> _instagramLink;
    engine::Handle<engine::SceneObject> _firstInstagramLinkTapReward;
    engine::Handle<engine::SceneObject> _panel;  // what Show and Hide show and hide

    ToggleMobileUI* SoundToggle() const { return _soundToggle.Get(); }
    ToggleMobileUI* VibrationToggle() const { return _vibrationToggle.Get(); }
    UrlLink* InstagramLink() const { return _instagramLink.Get(); }

    // Reports "click_setting" and shows the panel.
    void Show();
    void Hide();
    bool IsShown() const;
    void SetInstagramRewardActive(bool active);
};

}  // namespace game::settings
