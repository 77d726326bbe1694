// Scroll view motion.
//
// Bounds: the view's rectangle and the content's corners, both in the view's local space. A
// content smaller than the view is treated as view-sized, grown around its pivot, so a short list
// rests against the edge its pivot names.
//
// Dragging moves the content by the pointer's travel since the drag began. Past an edge, an
// elastic view gives only a rubber-band share of the overshoot: view * (1 - 1 / (1 + 0.55 * d /
// view)), which approaches the view's size however far the finger goes.
//
// Released, each axis either springs back (elastic, outside the bounds: a critically damped spring
// whose smooth time is `elasticity`), or coasts with inertia: v *= decelerationRate^dt each frame,
// stopping below 1 unit/s. While dragging, the velocity follows the drag's own speed with a
// low-pass of 10 * dt, so the release keeps what the finger did in the last few frames.
#include "engine/ui/scroll_view.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/ui_rect.h"

namespace engine::ui {

namespace {

constexpr float SETTLE_DISTANCE = 0.05f;  // canvas units: invisible at any screen scale

float Get(Vec2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}
void Set(Vec2& v, int axis, float value) {
    (axis == 0 ? v.x : v.y) = value;
}

float RubberDelta(float overStretching, float viewSize) {
    if (viewSize == 0.0f) return 0.0f;
    return (1.0f - (1.0f / ((std::fabs(overStretching) * 0.55f / viewSize) + 1.0f))) * viewSize *
           (overStretching < 0.0f ? -1.0f : 1.0f);
}

// A critically damped spring towards target (the classic game-programming smooth damp).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // Never overshoot the target.
    if ((target - current > 0.0f) == (output > target)) {
        output = target;
        velocity = deltaTime > 0.0f ? (output - target) / deltaTime : 0.0f;
    }
    return output;
}

Rect BoundsOf(const UiRect& view, const UiRect& content) {
    const std::array<Vec3, 4> corners = content.WorldCorners();
    Vec2 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vec2 hi{std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    for (const Vec3& c : corners) {
        const Vec2 p = view.InverseTransformPoint(c).xy();
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace

UiRect& ScrollView::ViewRect() const {
    if (UiRect* v = viewport.Get()) return *v;
    UiRect* r = Owner().GetComponent<UiRect>();
    if (!r) r = &Owner().AddComponent<UiRect>();
    return *r;
}

Rect ScrollView::ViewBounds() const {
    return ViewRect().GetRect();
}

Rect ScrollView::ContentBounds() const {
    const UiRect* c = content.Get();
    if (!c) return {};
    const UiRect& view = ViewRect();
    Rect bounds = BoundsOf(view, *c);
    const Rect vb = view.GetRect();
    const Vec2 pivot = c->Pivot();
    // Grow a short content to the view's size around its pivot.
    if (bounds.width < vb.width) {
        const float excess = vb.width - bounds.width;
        bounds.x -= excess * pivot.x;
        bounds.width = vb.width;
    }
    if (bounds.height < vb.height) {
        const float excess = vb.height - bounds.height;
        bounds.y -= excess * pivot.y;
        bounds.height = vb.height;
    }
    return bounds;
}

void ScrollView::UpdateBounds() {
    if (UiRect* c = content.Get()) {
        if (GridLayout* grid = c->Owner().GetComponent<GridLayout>(); grid && grid->IsActiveAndEnabled())
            grid->Apply();
    }
    _viewBounds = ViewBounds();
    _contentBounds = ContentBounds();
}

Vec2 ScrollView::CalculateOffset(Vec2 delta) const {
    Vec2 offset;
    if (movementType == Movement::Unrestricted) return offset;
    const Vec2 min = _contentBounds.Min() + delta;
    const Vec2 max = _contentBounds.Max() + delta;
    const Vec2 vmin = _viewBounds.Min();
    const Vec2 vmax = _viewBounds.Max();
    if (horizontal) {
        if (min.x > vmin.x)
            offset.x = vmin.x - min.x;
        else if (max.x < vmax.x)
            offset.x = vmax.x - max.x;
    }
    if (vertical) {
        if (max.y < vmax.y)
            offset.y = vmax.y - max.y;
        else if (min.y > vmin.y)
            offset.y = vmin.y - min.y;
    }
    return offset;
}

void ScrollView::SetContentAnchoredPosition(Vec2 position) {
    UiRect* c = content.Get();
    if (!c) return;
    const Vec2 current = c->AnchoredPosition();
    if (!horizontal) position.x = current.x;
    if (!vertical) position.y = current.y;
    if (position != current) {
        c->SetAnchoredPosition(position);
        UpdateBounds();
    }
}

void ScrollView::ShiftContent(Vec2 delta) {
    UiRect* c = content.Get();
    if (!c) return;
    c->SetAnchoredPosition(c->AnchoredPosition() + delta);
    _prevPosition += delta;
    _contentStartPosition += delta;
    UpdateBounds();
    _prevContentBounds = _contentBounds;
}

void ScrollView::OnInitializePotentialDrag(PointerEvent&) {
    _velocity = {};
}

void ScrollView::OnBeginDrag(PointerEvent& e) {
    UiRect* c = content.Get();
    if (!c || !IsActiveAndEnabled()) return;
    UpdateBounds();
    _pointerStartLocal = ViewRect().ScreenToLocal(e.position);
    _contentStartPosition = c->AnchoredPosition();
    _dragging = true;
}

void ScrollView::OnEndDrag(PointerEvent&) {
    _dragging = false;
}

void ScrollView::OnDrag(PointerEvent& e) {
    UiRect* c = content.Get();
    if (!_dragging || !c || !IsActiveAndEnabled()) return;
    const Vec2 local = ViewRect().ScreenToLocal(e.position);
    UpdateBounds();
    Vec2 position = _contentStartPosition + (local - _pointerStartLocal);
    // The content moves in its parent's space; the view's space is that space in the usual set-up
    // (content directly under the view), which is what the pointer travel was measured in.
    const Vec2 offset = CalculateOffset(position - c->AnchoredPosition());
    position += offset;
    if (movementType == Movement::Elastic) {
        if (offset.x != 0.0f) position.x -= RubberDelta(offset.x, _viewBounds.width);
        if (offset.y != 0.0f) position.y -= RubberDelta(offset.y, _viewBounds.height);
    }
    SetContentAnchoredPosition(position);
}

void ScrollView::OnScroll(PointerEvent& e) {
    UiRect* c = content.Get();
    if (!c || !IsActiveAndEnabled()) return;
    UpdateBounds();
    Vec2 delta = e.scrollDelta;
    // A vertical-only view takes a sideways wheel as vertical, and the other way round.
    if (vertical && !horizontal && std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
    if (horizontal && !vertical && std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
    delta.y = -delta.y;  // wheel up shows what lies above: the content moves down
    Vec2 position = c->AnchoredPosition() + delta * scrollSensitivity;
    if (movementType == Movement::Clamped) position += CalculateOffset(position - c->AnchoredPosition());
    SetContentAnchoredPosition(position);
    _scrolling = true;
}

void ScrollView::OnLateUpdate() {
    UiRect* c = content.Get();
    if (!c) return;
    UpdateBounds();
    const float dt = GetEngine().GetTime().unscaledDeltaTime;
    const Vec2 offset = CalculateOffset({});
    if (dt > 0.0f && !_dragging && (offset != Vec2{} || _velocity != Vec2{})) {
        Vec2 position = c->AnchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            const float off = Get(offset, axis);
            if (movementType == Movement::Elastic && off != 0.0f) {
                float speed = Get(_velocity, axis);
                const float smoothTime = _scrolling ? elasticity * 3.0f : elasticity;
                const float now = Get(c->AnchoredPosition(), axis);
                float next = SmoothDamp(now, now + off, speed, smoothTime, dt);
                // The spring's tail crawls; settle once it is well under a pixel from the edge.
                if (std::fabs(now + off - next) < SETTLE_DISTANCE) next = now + off;
                Set(position, axis, next);
                if (std::fabs(speed) < 1.0f) speed = 0.0f;
                Set(_velocity, axis, speed);
            } else if (inertia) {
                float speed = Get(_velocity, axis) * std::pow(decelerationRate, dt);
                if (std::fabs(speed) < 1.0f) speed = 0.0f;
                Set(_velocity, axis, speed);
                Set(position, axis, Get(position, axis) + speed * dt);
            } else {
                Set(_velocity, axis, 0.0f);
            }
        }
        if (movementType == Movement::Clamped) position += CalculateOffset(position - c->AnchoredPosition());
        SetContentAnchoredPosition(position);
    }
    if (_dragging && inertia && dt > 0.0f && _hasPrev) {
        const Vec2 now = (c->AnchoredPosition() - _prevPosition) / dt;
        _velocity = Lerp(_velocity, now, std::min(1.0f, dt * 10.0f));
    }
    const Vec2 position = c->AnchoredPosition();
    if (!_hasPrev || _viewBounds != _prevViewBounds || _contentBounds != _prevContentBounds ||
        position != _prevPosition) {
        _hasPrev = true;
        _prevPosition = position;
        _prevViewBounds = _viewBounds;
        _prevContentBounds = _contentBounds;
        _valueChanged.OnNext(NormalizedPosition());
    }
    _scrolling = false;
}

double ScrollView::RestSeconds() const {
    const UiRect* c = content.Get();
    if (!c) return REST_FOREVER;
    if (_scrolling || _velocity != Vec2{} || !_hasPrev) return 0;
    if (!_dragging && CalculateOffset({}) != Vec2{}) return 0;
    if (c->AnchoredPosition() != _prevPosition || ViewBounds() != _prevViewBounds ||
        ContentBounds() != _prevContentBounds)
        return 0;
    return REST_FOREVER;
}

float ScrollView::Normalized(int axis) const {
    const Rect vb = ViewBounds();
    const Rect cb = ContentBounds();
    const float viewMin = Get(vb.Min(), axis), contentMin = Get(cb.Min(), axis);
    const float hidden = Get(cb.Size(), axis) - Get(vb.Size(), axis);
    if (hidden <= 0.0f) return viewMin > contentMin ? 1.0f : 0.0f;
    return (viewMin - contentMin) / hidden;
}

void ScrollView::SetNormalized(float value, int axis) {
    UiRect* c = content.Get();
    if (!c) return;
    UpdateBounds();
    const float hidden = Get(_contentBounds.Size(), axis) - Get(_viewBounds.Size(), axis);
    const float wantedMin = Get(_viewBounds.Min(), axis) - value * hidden;
    Vec2 position = c->AnchoredPosition();
    Set(position, axis, Get(position, axis) + wantedMin - Get(_contentBounds.Min(), axis));
    if (std::fabs(Get(position, axis) - Get(c->AnchoredPosition(), axis)) > 0.01f) {
        c->SetAnchoredPosition(position);
        _velocity = {};
        UpdateBounds();
    }
}

Vec2 ScrollView::NormalizedPosition() const {
    return {Normalized(0), Normalized(1)};
}
float ScrollView::HorizontalNormalizedPosition() const {
    return Normalized(0);
}
float ScrollView::VerticalNormalizedPosition() const {
    return Normalized(1);
}

void ScrollView::SetNormalizedPosition(Vec2 position) {
    SetNormalized(position.x, 0);
    SetNormalized(position.y, 1);
}

void ScrollView::SetHorizontalNormalizedPosition(float value) {
    SetNormalized(value, 0);
}
void ScrollView::SetVerticalNormalizedPosition(float value) {
    SetNormalized(value, 1);
}

}  // namespace engine::ui
