// LineDrawer: the drawing surface over the stage picture. It turns one stroke into samples (one at
// the press, one per drag event, one at the release), shows it as a line with a pencil under the
// pointer and dust at the tip, and one frame after the release publishes a DrawResult on OnDrawEnd.
// A sample is on the answer area when any raycast hit under the pointer is on the layer
// "CorrectArea". It knows nothing of stages.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/rx/observable.h"
#include "engine/rx/subject.h"
#include "engine/task/task.h"
#include "engine/ui/pointer_event.h"
#include "engine/ui/pointer_handlers.h"
#include "engine/ui/ui_rect.h"
#include "game/common/singleton_field.h"
#include "game/stage/draw_result.h"

namespace game::stage {

class LineDrawer final : public engine::Component,
                         public engine::ui::PointerDownHandler,
                         public engine::ui::PointerEnterHandler,
                         public engine::ui::PointerExitHandler,
                         public engine::ui::DragHandler,
                         public engine::ui::PointerUpHandler,
                         public engine::ui::InitializePotentialDragHandler {
public:
    using DrawResult = game::stage::DrawResult;

    engine::Handle<engine::render::LineRenderer> _lineRenderer;
    engine::Handle<engine::render::ParticleSystem> _dustEff;
    engine::Handle<engine::ui::UiRect> _drawPencil;

    std::vector<engine::ui::Vec3> positions;
    int correctCount = 0;
    float distance = 0;
    engine::ui::Vec2 leftBottom;
    engine::ui::Vec2 rightTop;
    bool isIn = false;

    static inline game::common::SingletonField<LineDrawer> Singleton;

    engine::rx::Observable<DrawResult> OnDrawEnd() const { return _drawEndSubject.AsObservable(); }

    void OnPointerDown(engine::ui::PointerEvent& e) override;
    void OnPointerEnter(engine::ui::PointerEvent& e) override;
    void OnPointerExit(engine::ui::PointerEvent& e) override;
    void OnDrag(engine::ui::PointerEvent& e) override;
    void OnPointerUp(engine::ui::PointerEvent& e) override;
    // Every move of a press on the surface is a sample: no drag threshold.
    void OnInitializePotentialDrag(engine::ui::PointerEvent& e) override { e.useDragThreshold = false; }

    void OnEnd();
    void SetActivePencilIfNeed(bool isActive);

    // The answer test at a screen position (pixels, lower-left origin).
    bool IsOnCorrectArea(engine::ui::Vec2 screen) const;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    engine::ui::Vec3 SamplePoint(const engine::ui::PointerEvent& e) const;
    void PlacePencil(engine::ui::Vec2 screen);
    void PlaceDust(engine::ui::Vec3 p);
    engine::task::Task LateEnd();

    engine::rx::Subject<DrawResult> _drawEndSubject;
    float _selfZ = 0;
    mutable std::vector<engine::ui::RaycastResult> _hits;  // reused by every answer test
    int _correctLayer = -1;
};

}  // namespace game::stage
