// FingerNav: a pointing finger that circles its node's centre, one turn every 4 s clockwise, while
// the finger itself keeps one orientation on screen. The finger is a child placed off-centre.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/ui_rect.h"

namespace game::stage {

class FingerNav final : public engine::Component {
public:
    engine::Handle<engine::ui::UiRect> finger;

protected:
    void OnStart() override;
    void OnUpdate() override;
    // It turns for the looks alone: at rest while nothing is shown.
    double RestSeconds() const override;

private:
    engine::Handle<engine::ui::UiRect> _transform;
};

// ActiveStepByStep: reveals groups of objects one after another, each after its own delay
// (counted from the previous reveal), then removes its own object. The groups should live outside it.
class ActiveStepByStep final : public engine::Component {
public:
    struct ActiveObjects {
        float delayTime = 0;  // seconds
        std::vector<engine::Handle<engine::SceneObject>> Obj;
    };

    std::vector<ActiveObjects> activeObjects;  // at least one group
    float time = 0;
    int loadCount = 0;

protected:
    void OnAwake() override;
    void OnUpdate() override;
};

}  // namespace game::stage
