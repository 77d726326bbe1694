/*
 * Tests a point by following a ray from it towards greater x and flipping the answer at each
 * polygon edge crossed, so an odd number of crossings means inside.
 */
#include "game/stage/answer_area.h"

namespace game::stage {

bool PolygonContains(const std::vector<engine::ui::Vec2>& polygon, engine::ui::Vec2 p) {
    bool inside = false;
    const std::size_t n = polygon.size();
    // j trails i by one and starts at the last point, which closes the outline; an empty polygon
    // never enters the loop.
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const engine::ui::Vec2 a = polygon[i], b = polygon[j];
        // The first test also guards the division: when it holds, a.y and b.y differ.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

bool AnswerAreaImage::HitsLocalPoint(engine::ui::Vec2 local) const {
    // Fewer than three points enclose nothing, so the plain image test decides.
    if (polygon.size() < 3) return Image::HitsLocalPoint(local);
    return PolygonContains(polygon, local);
}

}  // namespace game::stage
