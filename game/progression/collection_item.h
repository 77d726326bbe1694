// CollectionItem: one slot of the skin collection. Locked: the lock cover with its video button is
// shown and the face does nothing; unlocked: the face wears the skin when tapped; selected: the
// outline is on as well.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/scene_object.h"
#include "engine/rx/observable.h"
#include "engine/ui/button.h"
#include "engine/ui/outline.h"
#include "engine/ui/sprite.h"

namespace game::progression {

class CollectionItem final : public engine::Component {
public:
    std::int32_t ItemId = 0;
    engine::Handle<engine::ui::Button> Button;  // the face; its image shows the skin's icon
    engine::Handle<engine::ui::Outline> outline;
    engine::Handle<engine::SceneObject> _lockSurface;
    engine::Handle<engine::ui::Button> AdButton;

    bool IsActive() const { return _isActive; }
    // ItemId on every tap of the face / of the video button.
    engine::rx::Observable<std::int32_t> OnButtonTapped() const;
    engine::rx::Observable<std::int32_t> OnAdButtonTapped() const;

    void SetIcon(const engine::ui::Sprite& picture);
    void SetSelected(bool selected);
    void SetSkinActive(bool active);

private:
    engine::rx::Observable<std::int32_t> TapsOf(const engine::Handle<engine::ui::Button>& button) const;

    bool _isActive = false;
};

}  // namespace game::progression
