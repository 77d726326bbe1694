// SaveWarning: a banner at the foot of the game screen while the player's progress cannot be
// written (a full disk). The store keeps every write and tries again each frame; the banner goes
// as soon as a write reaches the disk again.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/scene_object.h"

namespace game::settings {

class SaveWarning final : public engine::Component {
public:
    engine::Handle<engine::SceneObject> _banner;

protected:
    void OnUpdate() override;
    // Wakes only when the store's state and the banner differ, and once a second while saving
    // fails, so that the store tries its kept writes again even on a screen where nothing moves.
    double RestSeconds() const override;

private:
    bool _shown = false;
};

// The banner (hidden) and its watcher, under root.
SaveWarning& BuildSaveWarning(engine::SceneObject& root);

}  // namespace game::settings
