// HintBtn: the hint button of the stage screen: its click stream and its two animation states,
// "Normal" and "Shake". The stage controller decides what a hint costs and shows.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/render/animator.h"
#include "engine/rx/observable.h"
#include "engine/rx/unit.h"
#include "engine/ui/button.h"

namespace game::stage {

class HintBtn final : public engine::Component {
public:
    static constexpr const char* NORMAL = "Normal";
    static constexpr const char* SHAKE = "Shake";

    engine::Handle<engine::ui::Button> _btnHint;
    engine::Handle<engine::render::Animator> _animator;

    engine::rx::Observable<engine::rx::Unit> OnClickAsObservable() const;
    // Plays "Shake" from its start.
    void Shake();
    // Plays "Normal" from its start.
    void ResetAnimation();
};

// The controller of a hint button: "Normal" holds still, "Shake" wobbles for 0.6 s and settles
// back to "Normal".
std::shared_ptr<const engine::render::AnimatorController> MakeHintButtonAnimation();

}  // namespace game::stage
