// SkinGetPanel: the pop-up that offers one locked pen skin after a full gift bar. Watching the
// rewarded video ("new_pen_reward") unlocks and wears the skin and closes the panel; the cancel
// button only closes it. The stage controller sets the picture, the registry and the skin id
// before it shows the panel.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "game/progression/skin_image_setter.h"

namespace game::progression {

class SkinGetPanel final : public engine::Component {
public:
    static constexpr const char* AD_POSITION = "new_pen_reward";

    engine::Handle<engine::ui::Button> _getBtn;
    engine::Handle<engine::ui::Image> _skinImage;
    engine::Handle<engine::ui::Button> _cancelBtn;
    std::int32_t currentIndex = 0;  // the offered skin's id
    engine::Handle<SkinImageSetter> _penSkinImageSetter;

    void SetSkinImage(const engine::ui::Sprite& picture);
    void SetPenSkinSetting(SkinImageSetter& registry, std::int32_t skinId);
    void clickGetPenCallback();
    void clickCancel();

protected:
    // The object's first activation: the buttons are hooked and the video button reported once.
    void OnAwake() override;
};

}  // namespace game::progression
