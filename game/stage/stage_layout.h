// Where a stage sits on the 1080x1920 canvas (canvas units, origin lower left, y up): both pictures
// of every stage, and their animated states, fill the picture box.
#pragma once

#include "engine/ui/rect.h"

namespace game::stage {

inline constexpr engine::ui::Rect PICTURE_BOX{40.0f, 620.0f, 1000.0f, 1000.0f};
// The card's white face, inside its border, and the radius of the face's corners: what a backdrop
// under an animated picture fills, so that the card keeps its shape whichever state it shows. The
// card (20,600)-(1060,1640) draws its border 26 units wide.
inline constexpr engine::ui::Rect CARD_FACE{46.0f, 626.0f, 988.0f, 988.0f};
inline constexpr float CARD_FACE_RADIUS = 26.0f;
inline constexpr float CANVAS_WIDTH = 1080.0f;
inline constexpr float CANVAS_HEIGHT = 1920.0f;

}  // namespace game::stage
