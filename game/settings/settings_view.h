// The settings and rating screens, built by code: the settings button on the stage screen and its
// panel (music and vibration switches, the follow link with its reward badge), the settings
// manager with the background music, and the rating panel with its star dialog and the desktop
// review card. Panels start hidden.
#pragma once

#include "engine/core/scene_object.h"
#include "engine/ui/vector.h"
#include "game/settings/rating_panel.h"
#include "game/settings/settings_manager.h"
#include "game/settings/settings_panel.h"

namespace game::settings {

struct SettingsViewDef {
    engine::ui::Vec2 openButtonCenter{240.0f, 250.0f};  // canvas units, on the stage screen
};

struct SettingsView {
    SettingsPanel* panel = nullptr;
    SettingsManager* manager = nullptr;
    engine::ui::Button* openButton = nullptr;
};

// `root` is a canvas-sized rectangle (local points are canvas units, origin lower left).
SettingsView BuildSettings(engine::SceneObject& root, const SettingsViewDef& def = {});
RatingPanel& BuildRatingPanel(engine::SceneObject& root);

}  // namespace game::settings
