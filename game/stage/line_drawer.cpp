/*
 * Gathers a stroke in shared members: a press resets them and takes the first sample, drags extend
 * the path length, the bounding box and the hit count as they come, and the release goes through
 * OnEnd to LateEnd, which publishes the totals. Enter and exit events keep isIn, which gates the
 * drag samples and the one at the release. The line, pencil and dust only mirror the stroke and
 * may each be absent.
 */
#include "game/stage/line_drawer.h"

#include <algorithm>

#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/ui/ui_system.h"

namespace game::stage {

using engine::ui::Vec2;
using engine::ui::Vec3;

void LineDrawer::OnCreate() {
    // An instance that does not get the singleton skips the setup below.
    if (!Singleton.Claim(*this)) return;
    _correctLayer = engine::Layers::NameToLayer("CorrectArea");
    // Room for 1024 samples, so a stroke of usual length does not reallocate during a drag.
    positions.reserve(1024);
    _hits.reserve(16);
}

void LineDrawer::OnDestroy() {
    // Only the registered instance clears the field, so destroying a duplicate leaves the real one
    // in place.
    if (Singleton.Get() == this) Singleton.Clear();
}

void LineDrawer::OnStart() {
    if (auto* rect = GetComponent<engine::ui::UiRect>()) _selfZ = rect->Position().z;
    SetActivePencilIfNeed(false);
}

// Without a UI nothing counts as a hit.
bool LineDrawer::IsOnCorrectArea(Vec2 screen) const {
    auto* ui = engine::ui::FindUi();
    if (!ui) return false;
    // Only hits on the answer layer can decide, so the raycast is limited to it: the same answer as
    // looking through every hit, without sorting the ones that cannot matter.
    ui->Events().RaycastAll(screen, _hits, engine::ui::LayerMask::Of({_correctLayer}));
    for (const auto& hit : _hits) {
        const engine::SceneObject* o = hit.Object();
        if (o && o->Layer() == _correctLayer) return true;
    }
    return false;
}

Vec3 LineDrawer::SamplePoint(const engine::ui::PointerEvent& e) const {
    const Vec3 w = e.pointerCurrentRaycast.worldPosition;
    // The depth comes from the surface, not from whatever was hit, so differences in depth add
    // nothing to the path length.
    return {w.x, w.y, _selfZ};
}

void LineDrawer::SetActivePencilIfNeed(bool isActive) {
    if (auto* pencil = _drawPencil.Get()) pencil->Owner().SetActive(isActive);
}

void LineDrawer::PlacePencil(Vec2 screen) {
    auto* pencil = _drawPencil.Get();
    auto* ui = engine::ui::FindUi();
    if (!pencil || !ui) return;
    // The pencil lives on the canvas, so the pointer's pixels become canvas units.
    pencil->SetPosition(Vec3(ui->ScreenToWorld(screen), 0));
}

void LineDrawer::PlaceDust(Vec3 p) {
    // The small offset in z keeps the dust off the line's own plane.
    if (auto* dust = _dustEff.Get()) dust->SetPosition(p + Vec3(0, 0, -0.01f));
}

void LineDrawer::OnPointerDown(engine::ui::PointerEvent& e) {
    positions.clear();
    correctCount = 0;
    distance = 0;
    const Vec3 p = SamplePoint(e);
    // The box starts as the first point, which gives min and max a real value to grow from; a tap
    // without a drag measures 0 by 0.
    leftBottom = {p.x, p.y};
    rightTop = {p.x, p.y};
    if (IsOnCorrectArea(e.position)) ++correctCount;
    positions.push_back(p);
    if (auto* line = _lineRenderer.Get()) {
        line->SetPositionCount(1);
        line->SetPosition(0, p);
    }
    PlacePencil(e.position);
    SetActivePencilIfNeed(true);
    if (auto* dust = _dustEff.Get()) {
        dust->Play();
        PlaceDust(p);
    }
}

void LineDrawer::OnPointerEnter(engine::ui::PointerEvent&) {
    isIn = true;
}

void LineDrawer::OnPointerExit(engine::ui::PointerEvent&) {
    isIn = false;
    SetActivePencilIfNeed(false);
    if (auto* dust = _dustEff.Get()) dust->Stop();
}

void LineDrawer::OnDrag(engine::ui::PointerEvent& e) {
    // Moves outside the surface are dropped; after a return, the next segment runs straight from
    // the last sample taken inside.
    if (!isIn) return;
    const Vec3 p = SamplePoint(e);
    // Measured before the new sample is stored, as back() must still be the previous one. Samples
    // (0,0), (3,4) and (3,0) give 5 + 4 = 9, with a box of 3 by 4.
    if (!positions.empty()) distance += engine::ui::Distance(p, positions.back());
    leftBottom = {std::min(leftBottom.x, p.x), std::min(leftBottom.y, p.y)};
    rightTop = {std::max(rightTop.x, p.x), std::max(rightTop.y, p.y)};
    if (IsOnCorrectArea(e.position)) ++correctCount;
    positions.push_back(p);
    if (auto* line = _lineRenderer.Get()) line->AddPosition(p);
    PlacePencil(e.position);
    PlaceDust(p);
}

void LineDrawer::OnPointerUp(engine::ui::PointerEvent& e) {
    SetActivePencilIfNeed(false);
    if (auto* dust = _dustEff.Get()) dust->Stop();
    // A release over the answer area counts even outside the surface: CorrectCount may then be one
    // above TotalCount, which only makes a stroke easier to accept.
    if (IsOnCorrectArea(e.position)) ++correctCount;
    // This sample raises only TotalCount; length and box stay as the last drag left them. A press,
    // three drags and a release inside give 5 samples but three measured segments.
    if (isIn) positions.push_back(e.pointerCurrentRaycast.worldPosition);
    OnEnd();
}

void LineDrawer::OnEnd() {
    // Only the visible line is emptied; the samples stay, because LateEnd still counts them.
    if (auto* line = _lineRenderer.Get()) line->SetPositionCount(0);
    StartTask(LateEnd());
}

engine::task::Task LineDrawer::LateEnd() {
    co_await engine::task::NextFrame();
    const DrawResult result{.TotalCount = static_cast<int>(positions.size()),
                            .CorrectCount = correctCount,
                            .Distance = distance,
                            .RectWidth = rightTop.x - leftBottom.x,
                            .RectHeight = rightTop.y - leftBottom.y};
    engine::Log::Info("draw result:" + result.ToString());
    _drawEndSubject.OnNext(result);
}

}  // namespace game::stage
