// AnswerAreaImage: a stage's hidden answer area, a UI image that is hit only inside its polygon
// (points in the rectangle's local space). The stage makes it fully transparent; it stays a raycast
// target on the layer "CorrectArea", which is what the drawing surface's answer test looks for.
#pragma once

#include <vector>

#include "engine/ui/image.h"
#include "engine/ui/vector.h"

namespace game::stage {

class AnswerAreaImage final : public engine::ui::Image {
public:
    std::vector<engine::ui::Vec2> polygon;

    bool HitsLocalPoint(engine::ui::Vec2 local) const override;
};

// Even-odd test; points on an edge may go either way.
bool PolygonContains(const std::vector<engine::ui::Vec2>& polygon, engine::ui::Vec2 p);

}  // namespace game::stage
