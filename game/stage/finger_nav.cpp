/*
 * Two components driven by frame time: one rotates its node at a steady rate, the other counts up
 * to each group's delay and reveals the groups in list order.
 */
#include "game/stage/finger_nav.h"

#include "engine/core/engine.h"

namespace game::stage {

void FingerNav::OnStart() {
    _transform = engine::Handle<engine::ui::UiRect>(GetComponent<engine::ui::UiRect>());
}

void FingerNav::OnUpdate() {
    auto* self = _transform.Get();
    if (!self) return;
    // 90 degrees a second: a frame of 0.1 s turns the node by 9.
    self->SetLocalRotation(self->LocalRotation() - 90.0f * engine::GetTime().deltaTime);
    // Set after the parent's turn, which would otherwise carry the finger's orientation along.
    if (auto* f = finger.Get()) f->SetRotation(90.0f);
}

double FingerNav::RestSeconds() const {
    return GetEngine().IsShown() ? 0 : engine::REST_FOREVER;
}

void ActiveStepByStep::OnAwake() {
    for (auto& group : activeObjects)
        for (auto& o : group.Obj)
            if (auto* object = o.Get()) object->SetActive(false);
    time = 0;
    loadCount = 0;
}

void ActiveStepByStep::OnUpdate() {
    // Time is added after this test and the comparison is strict, so even a delay of 0 waits for
    // the next update, and one update reveals at most one group.
    if (loadCount < static_cast<int>(activeObjects.size()) && time > activeObjects[loadCount].delayTime) {
        for (auto& o : activeObjects[loadCount].Obj)
            if (auto* object = o.Get()) object->SetActive(true);
        time = 0;
        ++loadCount;
        if (loadCount >= static_cast<int>(activeObjects.size())) Owner().Destroy();
    }
    time += engine::GetTime().deltaTime;
}

}  // namespace game::stage
