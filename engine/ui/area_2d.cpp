/*
 * Ties a hit area to its rectangle and to the UI system's registry, and answers whether a world
 * point falls inside it. The point is first mapped into the rectangle's local space, where the
 * points are stored.
 */
#include "engine/ui/area_2d.h"

#include "engine/core/scene_object.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {

void Area2D::OnCreate() {
    _rect = Owner().GetComponent<UiRect>();
    if (!_rect) _rect = &Owner().AddComponent<UiRect>();
    _system = FindUi();
    if (_system) _system->Register(*this);
}

Area2D::~Area2D() {
    if (_system) _system->Unregister(*this);
}

UiRect& Area2D::Rect() const {
    if (!_rect) _rect = Owner().GetComponent<UiRect>();
    return *_rect;
}

bool Area2D::ContainsWorldPoint(Vec2 world) const {
    const UiRect& r = Rect();
    const Vec2 p = r.WorldToLocal().Apply(world);
    if (points.size() < 3) return r.GetRect().Contains(p);
    // Even-odd rule: a ray to the right crosses the outline an odd number of times from inside.
    bool inside = false;
    for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const Vec2 a = points[i];
        const Vec2 b = points[j];
        // One strict comparison per end counts a shared corner once and skips level edges, so the
        // division below never meets zero. From (0,0) to (4,4) with p.y = 1, x is 1.
        if ((a.y > p.y) != (b.y > p.y)) {
            const float x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (p.x < x) inside = !inside;
        }
    }
    return inside;
}

}  // namespace engine::ui
