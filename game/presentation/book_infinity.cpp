// The page-curl book.
//
// The geometry, all in BookPanel's local space:
//   - the corner c follows f but stays on the paper: no farther than radius1 from the spine's
//     bottom sb (the bottom edge cannot stretch) and no farther than radius2 from its top st (nor
//     can the diagonal);
//   - the fold is the perpendicular bisector of c and the fixed corner; t0 is their midpoint and
//     t1 the fold's foot on the bottom edge, held at the spine so the fold never crosses it;
//   - ClippingPlane stands on the fold and holds the flat part of the page: the capture (Left)
//     and, above it, the back of the turned flap (Right, its corner at c, its bottom edge along
//     c -> t1) with the shadow on it; NextPageClip stands on the same fold and holds what the
//     lifted part reveals.
// The re-parenting order of each update decides which objects ride along with the clipping
// rectangles as those are moved; it is the order the book has always used, and it matters.
#include "game/presentation/book_infinity.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/service.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui_system.h"

namespace game::presentation {

namespace {

// The angles come from atan2 in radians, while the fold tests and rotations below work in degrees.
constexpr float RAD_TO_DEG = 57.29578f;

float Distance2D(engine::ui::Vec3 a, engine::ui::Vec3 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

engine::ui::UiRect* RectOf(const engine::Handle<engine::ui::Image>& image) {
    engine::ui::Image* i = image.Get();
    return i ? &i->Rect() : nullptr;
}

// Prefers the rect the page names in its Page field and falls back to the one on the page's own
// object; nullptr when the page is gone.
engine::ui::UiRect* RectOf(const engine::Handle<BookPage>& page) {
    BookPage* p = page.Get();
    if (!p) return nullptr;
    if (engine::ui::UiRect* r = p->Page.Get()) return r;
    return p->GetComponent<engine::ui::UiRect>();
}

void SetShown(const engine::Handle<BookPage>& page, bool shown) {
    if (BookPage* p = page.Get()) p->Owner().SetActive(shown);
}

void SetShown(const engine::Handle<engine::ui::Image>& image, bool shown) {
    if (engine::ui::Image* i = image.Get()) i->Owner().SetActive(shown);
}

void Reparent(engine::ui::UiRect* child, engine::ui::UiRect* parent) {
    if (child && parent) child->SetParent(parent, true);
}

}  // namespace

// ---- set-up -------------------------------------------------------------------------------------

void BookInfinity::OnStart() {
    SetUp();
}

// Derives the corners and both radii from the panel's present size, so they hold only until that
// size or the canvas scale changes. Without a panel nothing is set.
void BookInfinity::SetUp() {
    engine::ui::UiRect* panel = BookPanel.Get();
    if (!panel) return;
    const engine::ui::Canvas* root = canvas.Get();
    const float s = root ? root->ScaleFactor() : 1.0f;
    const engine::ui::Rect rect = panel->GetRect();
    const float W = rect.width, H = rect.height;
    SetShown(Left, false);
    SetShown(Right, false);

    // Worked out in screen pixels, with one pixel taken off the full width: a panel 800 wide at
    // scale 2 gives (1600 - 1) / 2 = 799.5 pixels, or 399.75 units once divided by the scale
    // below.
    const float pageWidth = (W * s - 1) / 2;
    const float pageHeight = H * s;
    const engine::ui::Vec2 p = panel->LocalToScreen({0, 0, 0});
    const Vec3 P{p.x, p.y, 0};
    // The offsets from P give the page's corners only if the panel's local origin is its centre.
    // The points go back through transformPoint because the geometry runs in panel units.
    sb = transformPoint(P + Vec3{0, -pageHeight / 2, 0});
    ebr = transformPoint(P + Vec3{pageWidth, -pageHeight / 2, 0});
    ebl = transformPoint(P + Vec3{-pageWidth, -pageHeight / 2, 0});
    st = transformPoint(P + Vec3{0, pageHeight / 2, 0});
    radius1 = Distance2D(sb, ebr);
    // The radii must be in panel units like the corners: a page 300 by 400 has radius1 300 and
    // radius2 500.
    const float pw = pageWidth / s, ph = pageHeight / s;
    radius2 = std::sqrt(pw * pw + ph * ph);

    // The rectangles must outreach the fold at any tilt. For a page 300 by 400 this one is 750 by
    // 1000; NextPageClip is 300 by 580, and its pivot height of 0.12 leaves about 510 above the
    // fold's foot, more than the 500 diagonal.
    if (auto* clip = RectOf(ClippingPlane)) clip->SetSize({2.5f * pw, 2 * pw + ph});
    for (auto* r : {RectOf(Shadow), RectOf(ShadowLTR), RectOf(NextPageClip)})
        if (r) r->SetSize({pw, ph + 0.6f * pw});
}

BookInfinity::Vec3 BookInfinity::transformPoint(Vec3 global) const {
    const engine::ui::UiRect* panel = BookPanel.Get();
    if (!panel) return {global.x, global.y, 0};
    const engine::ui::Vec2 local = panel->ScreenToLocal({global.x, global.y});
    return {local.x, local.y, 0};
}

// ---- geometry -----------------------------------------------------------------------------------

BookInfinity::Vec3 BookInfinity::Calc_C_Position(Vec3 followLocation) {
    // Limits the point twice, in this order, because the second limit works on the result of the
    // first. With sb (0, -200), st (0, 200) and radii 300 and 500, a pointer at (0, -700) is first
    // pulled to (0, -500), then to (0, -300). f keeps the unlimited point for the next easing
    // step.
    f = followLocation;
    Vec3 corner;
    const float alpha = std::atan2(f.y - sb.y, f.x - sb.x);
    if (Distance2D(f, sb) < radius1) {
        corner = f;
    } else {
        corner = sb + Vec3{radius1 * std::cos(alpha), radius1 * std::sin(alpha), 0};
    }
    const float beta = std::atan2(corner.y - st.y, corner.x - st.x);
    if (Distance2D(corner, st) > radius2)
        corner = st + Vec3{radius2 * std::cos(beta), radius2 * std::sin(beta), 0};
    return corner;
}

float BookInfinity::Calc_T0_T1_Angle(Vec3 corner, Vec3 bookCorner, Vec3& t1) const {
    const Vec3 t0 = (corner + bookCorner) / 2;
    const float dy = bookCorner.y - t0.y;
    const float dx = bookCorner.x - t0.x;
    const float alpha = std::atan2(dy, dx);
    // Follows the perpendicular through t0 to the height of the bottom edge. For a corner at (100,
    // -100) and bookCorner (300, -200), t0 is (200, -150), dy is -50 and the tangent -0.5, so x1 =
    // 200 - 25 = 175, which is 125 away from both corners.
    float x1 = t0.x - dy * std::tan(alpha);
    x1 = normalizeT1X(x1, bookCorner, sb);
    t1 = {x1, sb.y, 0};
    return std::atan2(t1.y - t0.y, t1.x - t0.x) * RAD_TO_DEG;
}

float BookInfinity::normalizeT1X(float t1, Vec3 corner, Vec3 spineBottom) {
    // Here corner is the fixed corner, not the dragged one. If it lies at 300 and the spine at 0,
    // a foot of -20 becomes 0 and one of 175 is kept.
    if ((t1 > spineBottom.x && corner.x < spineBottom.x) || (t1 < spineBottom.x && spineBottom.x < corner.x))
        return spineBottom.x;
    return t1;
}

void BookInfinity::PlaceAt(engine::ui::UiRect& rect, Vec3 panelPoint) const {
    // The moved rects hang under different parents, so the panel point is converted before
    // SetPosition instead of being set as a local position.
    if (const engine::ui::UiRect* panel = BookPanel.Get())
        rect.SetPosition(panel->TransformPoint(panelPoint));
}

// ---- laying out the book ------------------------------------------------------------------------

void BookInfinity::UpdateBookRTLToPoint(Vec3 followLocation) {
    engine::ui::UiRect* panel = BookPanel.Get();
    engine::ui::UiRect* clip = RectOf(ClippingPlane);
    engine::ui::UiRect* next = RectOf(NextPageClip);
    engine::ui::UiRect* shadow = RectOf(Shadow);
    engine::ui::UiRect* left = RectOf(Left);
    engine::ui::UiRect* right = RectOf(Right);
    engine::ui::UiRect* rightNext = RectOf(RightNext);
    // Checked before the first change, so a missing part leaves the book as it was instead of half
    // re-parented. Only the shadow is optional.
    if (!panel || !clip || !next || !left || !right || !rightNext) return;

    mode = FlipModeInfinity::RightToLeft;
    f = followLocation;
    if (shadow) {
        shadow->SetParent(clip, true);
        shadow->SetLocalPosition({0, 0, 0});
        shadow->SetLocalRotation(0);
    }
    right->SetParent(clip, true);
    // Taken out of the clipping rectangles before those move, as they were put inside at the end
    // of the previous update.
    left->SetParent(panel, true);
    rightNext->SetParent(panel, true);
    c = Calc_C_Position(followLocation);
    Vec3 t1;
    float theta = Calc_T0_T1_Angle(c, ebr, t1);
    // Keeps the clip upright whether the foot lies above or below t0. A corner at (100, -300)
    // gives about 116.6, which becomes -63.4 and a rotation of 26.6; unshifted, the clip would
    // stand upside down.
    if (theta >= -90) theta -= 180;

    clip->SetPivot({1, 0.35f});
    clip->SetRotation(theta + 90);
    PlaceAt(*clip, t1);
    PlaceAt(*right, c);
    right->SetRotation(std::atan2(t1.y - c.y, t1.x - c.x) * RAD_TO_DEG);
    next->SetRotation(theta + 90);
    PlaceAt(*next, t1);
    // Joins only after the rectangle has been turned and placed, so those moves do not carry the
    // page along.
    rightNext->SetParent(next, true);
    left->SetParent(clip, true);
    left->SetAsFirstSibling();
    Reparent(shadow, right);
}

void BookInfinity::UpdateBookLTRToPoint(Vec3 followLocation) {
    engine::ui::UiRect* panel = BookPanel.Get();
    engine::ui::UiRect* clip = RectOf(ClippingPlane);
    engine::ui::UiRect* next = RectOf(NextPageClip);
    engine::ui::UiRect* shadow = RectOf(ShadowLTR);
    engine::ui::UiRect* left = RectOf(Left);
    engine::ui::UiRect* right = RectOf(Right);
    engine::ui::UiRect* leftNext = RectOf(LeftNext);
    if (!panel || !clip || !next || !left || !right || !leftNext) return;

    mode = FlipModeInfinity::LeftToRight;
    f = followLocation;
    if (shadow) {
        shadow->SetParent(clip, true);
        shadow->SetLocalPosition({0, 0, 0});
        shadow->SetLocalRotation(0);
    }
    left->SetParent(clip, true);
    right->SetParent(panel, true);
    leftNext->SetParent(panel, true);
    c = Calc_C_Position(followLocation);
    Vec3 t1;
    float theta = Calc_T0_T1_Angle(c, ebl, t1);
    // The mirror of the right-to-left case: a corner at (-100, -100) gives about -63.4, which
    // becomes 116.6 and a rotation of 26.6, along the fold.
    if (theta < 0) theta += 180;

    clip->SetRotation(theta - 90);
    PlaceAt(*clip, t1);
    PlaceAt(*left, c);
    // At the end of this turn c is at ebr and the direction to t1 is 180 degrees, so subtracting
    // 180 leaves the page level.
    left->SetRotation(std::atan2(t1.y - c.y, t1.x - c.x) * RAD_TO_DEG - 180);
    next->SetRotation(theta - 90);
    PlaceAt(*next, t1);
    leftNext->SetParent(next, true);
    right->SetParent(clip, true);
    right->SetAsFirstSibling();
    if (shadow && Left.Get()) shadow->SetParent(&Left.Get()->Owner(), true);
}

void BookInfinity::UpdateForMode(Vec3 followLocation) {
    if (mode == FlipModeInfinity::LeftToRight) {
        UpdateBookLTRToPoint(followLocation);
    } else {
        UpdateBookRTLToPoint(followLocation);
    }
}

// ---- dragging -----------------------------------------------------------------------------------

void BookInfinity::OnUpdate() {
    if (pageDragging && interactable) UpdateBook();
}

void BookInfinity::UpdateBook() {
    const auto* ui = engine::Service<engine::ui::UiSystem>::TryGet();
    if (!ui) return;
    const engine::ui::Vec2 pointer = ui->Events().PointerPosition();
    const Vec3 target = transformPoint({pointer.x, pointer.y, 0});
    // The share of the remaining way covered this frame: about 0.17 at 60 frames a second. The
    // clamp stops a frame longer than 0.1 s from overshooting the pointer.
    const float t = std::clamp(10 * GetEngine().GetTime().deltaTime, 0.0f, 1.0f);
    f = f + (target - f) * t;
    UpdateForMode(f);
}

engine::task::Task BookInfinity::DragRightPageToPoint(Vec3 point) {
    co_await engine::task::EndOfFrame();
    // Set together with mode and f, with no wait in between, because OnUpdate may start following
    // the pointer before this task resumes.
    pageDragging = true;
    mode = FlipModeInfinity::RightToLeft;
    f = point;
    if (BookPage* left = Left.Get()) {
        // Captured before Left and Right are shown below, so that the picture holds the page
        // without the flap.
        engine::render::Texture capture = engine::render::CaptureScreen();
        capture.SetFilter(engine::render::Filter::Fast);  // shown at the size it was taken
        if (engine::ui::Image* image = left->Image.Get()) {
            image->SetSprite({.texture = std::make_shared<engine::render::Texture>(std::move(capture)),
                              .pixels = {},
                              .pivot = {0.5f, 0.5f}});
        }
    }
    co_await engine::task::EndOfFrame();

    engine::ui::UiRect* rightNext = RectOf(RightNext);
    // A pivot x of 0 makes this rectangle extend to the right of the fold, while 1 makes
    // ClippingPlane extend to its left.
    if (auto* next = RectOf(NextPageClip)) next->SetPivot({0, 0.12f});
    if (auto* clip = RectOf(ClippingPlane)) clip->SetPivot({1, 0.35f});
    if (auto* left = RectOf(Left)) {
        SetShown(Left, true);
        left->SetPivot({0, 0});
        if (rightNext) left->SetPosition(rightNext->Position());
        left->SetRotation(0);
        left->SetAsFirstSibling();
    }
    if (auto* right = RectOf(Right)) {
        SetShown(Right, true);
        if (rightNext) right->SetPosition(rightNext->Position());
        right->SetRotation(0);
    }
    // Comes after Left's own move to the front of the order, so that LeftNext ends up beneath Left
    // where they share a parent.
    if (auto* leftNext = RectOf(LeftNext)) leftNext->SetAsFirstSibling();
    if (enableShadowEffect) SetShown(Shadow, true);
    // Uses f and not point, since updates during the wait may have moved it.
    UpdateBookRTLToPoint(f);
}

void BookInfinity::ReleasePage() {
    if (!pageDragging) return;
    pageDragging = false;
    // Measured from c, the corner as drawn, because f may lie off the paper. With ebl at (-300,
    // -200), ebr at (300, -200) and c at (50, -150), dR is the smaller, so a right-to-left turn
    // falls back; equal distances go forward.
    const float dL = Distance2D(c, ebl);
    const float dR = Distance2D(c, ebr);
    if ((mode == FlipModeInfinity::RightToLeft && dL > dR) ||
        (mode == FlipModeInfinity::LeftToRight && dL < dR)) {
        TweenBack();
    } else {
        TweenForward();
    }
}

// ---- finishing by itself ------------------------------------------------------------------------

void BookInfinity::TweenForward() {
    const Vec3 target = mode == FlipModeInfinity::RightToLeft ? ebl : ebr;
    StartTween(target, TWEEN_DURATION, [this] { Flip(); });
}

void BookInfinity::TweenBack() {
    const Vec3 target = mode == FlipModeInfinity::RightToLeft ? ebr : ebl;
    StartTween(target, TWEEN_DURATION, [this] {
        engine::ui::UiRect* panel = BookPanel.Get();
        // Puts the pages back under the panel as Flip does, but without the flip event, since no
        // page was turned.
        if (mode == FlipModeInfinity::RightToLeft) {
            Reparent(RectOf(RightNext), panel);
            Reparent(RectOf(Right), panel);
            Reparent(RectOf(Left), panel);  // so that every page object is back under the panel
        } else {
            Reparent(RectOf(LeftNext), panel);
            Reparent(RectOf(Left), panel);
            Reparent(RectOf(Right), panel);
        }
        SetShown(Left, false);
        SetShown(Right, false);
        pageDragging = false;
    });
}

void BookInfinity::StartTween(Vec3 to, float duration, std::function<void()> onFinish) {
    StartTask(TweenTo(to, duration, std::move(onFinish)));
}

engine::task::Task BookInfinity::TweenTo(Vec3 to, float duration, std::function<void()> onFinish) {
    const int steps = static_cast<int>(duration / TWEEN_STEP);
    // Fixed once from the starting f; each update stores its point in f, so the steps add up. Zero
    // steps would otherwise divide by zero.
    const Vec3 displacement = steps > 0 ? (to - f) / static_cast<float>(steps) : Vec3{};
    for (int i = 0;; ++i) {
        // Makes steps - 1 moves and leaves the last stretch to onFinish: 6 steps over 600 units
        // move five times by 100. With 0 or 1 steps onFinish runs at once.
        if (i >= steps - 1) {
            if (onFinish) onFinish();
            co_return;
        }
        UpdateForMode(f + displacement);
        co_await engine::task::WaitSeconds(TWEEN_STEP);
    }
}

void BookInfinity::Flip() {
    engine::ui::UiRect* panel = BookPanel.Get();
    Reparent(RectOf(LeftNext), panel);
    Reparent(RectOf(Left), panel);
    SetShown(Left, false);
    SetShown(Right, false);
    Reparent(RectOf(Right), panel);
    Reparent(RectOf(RightNext), panel);
    SetShown(Shadow, false);
    SetShown(ShadowLTR, false);
    // Raised last, so that subscribers find the pages under the panel and the flap and shadows
    // hidden.
    _onFlip.OnNext();
}

}  // namespace game::presentation
