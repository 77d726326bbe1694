// Where a stage sits on the 1080x1920 canvas (canvas units, origin lower left, y up): both pictures
// of every stage, and their animated states, fill the picture box.
#pragma once

#include "engine/ui/rect.h"

namespace game::stage {

inline constexpr engine::ui::Rect PICTURE_BOX{40.0f, 620.0f, 1000.0f, 1000.0f};
inline constexpr float CANVAS_WIDTH = 1080.0f;
inline constexpr float CANVAS_HEIGHT = 1920.0f;

}  // namespace game::stage
