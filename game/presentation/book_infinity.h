// BookInfinity: a page turned over the screen, with a curled corner, a fold shadow and what lies
// beneath showing through. It keeps no pages: each turn captures the whole screen onto the page
// that curls away, so whatever the screen shows next is revealed underneath, for ever.
//
// A driver starts a turn with DragRightPageToPoint (a task: wait for it), leads the corner with
// UpdateBookRTLToPoint and lets go with ReleasePage; the book then finishes by itself, forward
// (OnFlip) or back. Every point is in BookPanel's local coordinates (x right, y up, z 0); angles
// are degrees.
#pragma once

#include <functional>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/rx/observable.h"
#include "engine/rx/subject.h"
#include "engine/rx/unit.h"
#include "engine/task/task.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/vector.h"
#include "game/presentation/book_page.h"

namespace game::presentation {

enum class FlipModeInfinity : std::int32_t {
    RightToLeft = 0,  // the right-hand page turns over to the left; the fixed corner is ebr
    LeftToRight = 1,  // the left-hand page turns over to the right; the fixed corner is ebl
};

class BookInfinity final : public engine::Component {
public:
    using Vec3 = engine::ui::Vec3;

    engine::Handle<engine::ui::Canvas>
        canvas;  // its scale factor turns panel units into screen units; 1 when empty
    engine::Handle<engine::ui::UiRect> BookPanel;  // the open spread; the spine runs through its pivot
    bool interactable = true;                      // the corner follows the pointer while a page is dragged
    bool enableShadowEffect = true;
    engine::Handle<engine::ui::Image>
        ClippingPlane;                               // clips the turning page's visible part (has a ClipRect)
    engine::Handle<engine::ui::Image> NextPageClip;  // clips the page revealed underneath (has a ClipRect)
    engine::Handle<engine::ui::Image> Shadow;
    engine::Handle<engine::ui::Image> ShadowLTR;
    engine::Handle<BookPage> Left, LeftNext, Right, RightNext;

    float radius1 = 0;  // from sb to ebr
    float radius2 = 0;  // the page diagonal, from st to the outer bottom corner
    Vec3 sb, st;        // bottom and top ends of the spine
    Vec3 c;             // the dragged corner, after the constraints
    Vec3 ebr, ebl;      // bottom-right corner of the right page, bottom-left of the left page
    Vec3 f;             // where the corner is being led
    bool pageDragging = false;
    FlipModeInfinity mode = FlipModeInfinity::RightToLeft;

    // Raised once per completed turn.
    engine::rx::Observable<engine::rx::Unit> OnFlip() const { return _onFlip.AsObservable(); }

    Vec3 EndBottomRight() const { return ebr; }
    Vec3 EndBottomLeft() const { return ebl; }

    // Starts a right-to-left turn with the corner at `point`: captures the screen at the end of this
    // frame and shows the pages at the end of the next. Wait for the task before leading the corner.
    engine::task::Task DragRightPageToPoint(Vec3 point);
    // Puts the corner of a right-to-left (left-to-right) turn at followLocation, within the
    // constraints, and lays out the whole book again.
    void UpdateBookRTLToPoint(Vec3 followLocation);
    void UpdateBookLTRToPoint(Vec3 followLocation);
    // Lets the page go: the book completes the turn, or falls back when the corner is still nearer
    // its own side. Does nothing without a page in hand.
    void ReleasePage();

    // The geometry, public for its tests.
    Vec3 transformPoint(Vec3 global) const;
    Vec3 Calc_C_Position(Vec3 followLocation);
    float Calc_T0_T1_Angle(Vec3 c, Vec3 bookCorner, Vec3& t1) const;
    static float normalizeT1X(float t1, Vec3 corner, Vec3 sb);

    // How long the book's own finish takes, and its step (seconds).
    static constexpr float TWEEN_DURATION = 0.15f;
    static constexpr float TWEEN_STEP = 0.025f;

protected:
    void OnStart() override;
    void OnUpdate() override;
    double RestSeconds() const override { return pageDragging && interactable ? 0 : engine::REST_FOREVER; }

private:
    void SetUp();
    void UpdateBook();
    void TweenForward();
    void TweenBack();
    void StartTween(Vec3 to, float duration, std::function<void()> onFinish);
    engine::task::Task TweenTo(Vec3 to, float duration, std::function<void()> onFinish);
    void Flip();
    void UpdateForMode(Vec3 followLocation);
    void PlaceAt(engine::ui::UiRect& rect, Vec3 panelPoint) const;

    engine::rx::Subject<engine::rx::Unit> _onFlip;
};

}  // namespace game::presentation
