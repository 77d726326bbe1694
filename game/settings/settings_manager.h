// SettingsManager: ties the panel's switches to the stored "SoundActive" and "VibrationActive"
// flags and the music to the sound switch. On the very first start the music's state comes from
// the remote configuration (BgmDefaultON); from then on the player's choice rules.
#pragma once

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/settings/bgm_player.h"
#include "game/settings/settings_panel.h"

namespace game::settings {

class SettingsManager final : public engine::Component {
public:
    static constexpr std::string_view KEY = "AlreadyDefaultBgmOnSet";

    engine::Handle<SettingsPanel> _settingsPanel;
    engine::Handle<BgmPlayer> _bgm;

protected:
    void OnStart() override;
};

}  // namespace game::settings
