// Outline: draws its object's graphic a second time, in the effect colour and shifted by the
// effect distance in four directions, under the graphic itself. Enabled and disabled as a
// component (the selected skin's slot turns its outline on).
#pragma once

#include "engine/core/component.h"
#include "engine/ui/color.h"
#include "engine/ui/vector.h"

namespace engine::ui {

class Outline final : public Component {
public:
    Color effectColor{0.0f, 0.0f, 0.0f, 0.5f};
    Vec2 effectDistance{1.0f, -1.0f};  // canvas units
    bool useGraphicAlpha = true;       // multiply the effect's alpha by the graphic's
};

}  // namespace engine::ui
