// The settings and rating screens, built by code: the settings button on the stage screen and its
// panel (music and vibration switches, the follow link with its reward badge, the promotion tile,
// the privacy link), the consent panel that link opens, the settings manager with the background
// music, and the rating panel with its star dialog and the desktop review card. Panels start
// hidden; nothing opens the consent panel but the player.
#pragma once

#include "engine/core/scene_object.h"
#include "engine/ui/vector.h"
#include "game/settings/links.h"
#include "game/settings/rating_panel.h"
#include "game/settings/settings_manager.h"
#include "game/settings/settings_panel.h"

namespace game::settings {

// The promotion tile's still picture, shown until the promoted game's animation has arrived.
inline constexpr const char* PROMO_POSTER = "settings/promo/poster";

struct SettingsViewDef {
    engine::ui::Vec2 openButtonCenter{240.0f, 250.0f};  // canvas units, on the stage screen
};

struct SettingsView {
    SettingsPanel* panel = nullptr;
    SettingsManager* manager = nullptr;
    engine::ui::Button* openButton = nullptr;
    GDPRManager* consent = nullptr;               // on the consent panel's root, which starts hidden
    engine::ui::Button* privacyButton = nullptr;  // in the settings panel; opens the consent panel
};

// `root` is a canvas-sized rectangle (local points are canvas units, origin lower left).
SettingsView BuildSettings(engine::SceneObject& root, const SettingsViewDef& def = {});
RatingPanel& BuildRatingPanel(engine::SceneObject& root);

}  // namespace game::settings
