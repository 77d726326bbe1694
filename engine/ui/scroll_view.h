// ScrollView: a view rectangle through which a content rectangle is dragged. Past the content's
// edges it stretches elastically (or stops, or runs free); released, it keeps moving with the
// drag's velocity and slows down (inertia), and elastic edges spring back. Its normalised position
// runs 0..1 along each axis (0 = left / bottom) and is pushed on ValueChanged when it moves.
// Motion runs in the late update on unscaled time. The drag handlers are virtual so that a
// recycling list can re-base a drag after shifting the content.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/rx/observable.h"
#include "engine/rx/subject.h"
#include "engine/ui/pointer_handlers.h"
#include "engine/ui/rect.h"
#include "engine/ui/vector.h"

namespace engine::ui {

class UiRect;

class ScrollView : public Component,
                   public InitializePotentialDragHandler,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler,
                   public ScrollHandler {
public:
    enum class Movement { Unrestricted, Elastic, Clamped };

    Handle<UiRect> content;
    Handle<UiRect> viewport;  // empty: the scroll view's own rectangle
    bool horizontal = true;
    bool vertical = true;
    Movement movementType = Movement::Elastic;
    float elasticity = 0.1f;  // seconds the spring-back takes, roughly
    bool inertia = true;
    float decelerationRate = 0.135f;  // share of the velocity left after one second
    float scrollSensitivity = 20.0f;  // canvas units per wheel step

    Vec2 Velocity() const { return _velocity; }  // canvas units per second
    void SetVelocity(Vec2 velocity) { _velocity = velocity; }
    void StopMovement() { _velocity = {}; }
    bool IsDragging() const { return _dragging; }

    // Moves the content by delta as a recycling list does when it adds or drops items at the
    // start: the drag in progress and the measured velocity do not feel the jump.
    void ShiftContent(Vec2 delta);

    Vec2 NormalizedPosition() const;
    void SetNormalizedPosition(Vec2 position);
    float HorizontalNormalizedPosition() const;
    float VerticalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float value);
    void SetVerticalNormalizedPosition(float value);
    rx::Observable<Vec2> ValueChanged() const { return _valueChanged.AsObservable(); }

    UiRect& ViewRect() const;
    // The view and the content's bounds, in the view's local space.
    Rect ViewBounds() const;
    Rect ContentBounds() const;

    void OnInitializePotentialDrag(PointerEvent& e) override;
    void OnBeginDrag(PointerEvent& e) override;
    void OnDrag(PointerEvent& e) override;
    void OnEndDrag(PointerEvent& e) override;
    void OnScroll(PointerEvent& e) override;

protected:
    void OnLateUpdate() override;
    // At rest once it neither moves nor springs back, and nothing moved it since its last look.
    double RestSeconds() const override;

private:
    void UpdateBounds();
    Vec2 CalculateOffset(Vec2 delta) const;
    void SetContentAnchoredPosition(Vec2 position);
    void SetNormalized(float value, int axis);
    float Normalized(int axis) const;

    rx::Subject<Vec2> _valueChanged;
    Rect _viewBounds;
    Rect _contentBounds;
    Rect _prevViewBounds;
    Rect _prevContentBounds;
    Vec2 _prevPosition;
    bool _hasPrev = false;
    Vec2 _velocity;
    bool _dragging = false;
    bool _scrolling = false;
    Vec2 _pointerStartLocal;
    Vec2 _contentStartPosition;
};

}  // namespace engine::ui
