/*
 * Forwards the button's clicks and starts animation states by name. The names passed to Play are
 * the same constants under which MakeHintButtonAnimation registers its states, so the animator
 * needs a controller that has both.
 */
#include "game/stage/hint_btn.h"

namespace game::stage {

// Without a button the caller gets a default-constructed observable, so it can subscribe without a
// check of its own.
engine::rx::Observable<engine::rx::Unit> HintBtn::OnClickAsObservable() const {
    if (auto* button = _btnHint.Get()) return button->Clicked();
    return {};
}

// Playing from the start means that a call during a shake begins the wobble again.
void HintBtn::Shake() {
    if (auto* animator = _animator.Get()) animator->Play(SHAKE, 0, 0);
}

void HintBtn::ResetAnimation() {
    if (auto* animator = _animator.Get()) animator->Play(NORMAL, 0, 0);
}

std::shared_ptr<const engine::render::AnimatorController> MakeHintButtonAnimation() {
    using namespace engine::render;
    auto controller = std::make_shared<AnimatorController>();
    // The curve holds rotation at 0 instead of leaving it out, so a shake cut short by
    // ResetAnimation does not leave the button tilted.
    AnimationClip normal{.name = "Normal",
                         .length = 1,
                         .loop = true,
                         .curves = {{AnimatedProperty::Rotation, {{0, 0}, {1, 0}}}}};
    // Nine keys, 0.075 s apart, fill the 0.6 s. The swings shrink from 12 through 10 and 6 to 2,
    // and the last key is 0, the angle at which "Normal" holds.
    AnimationClip shake{.name = "Shake",
                        .length = 0.6f,
                        .loop = false,
                        .curves = {{AnimatedProperty::Rotation,
                                    {{0, 0},
                                     {0.075f, 12},
                                     {0.15f, -12},
                                     {0.225f, 10},
                                     {0.3f, -10},
                                     {0.375f, 6},
                                     {0.45f, -6},
                                     {0.525f, 2},
                                     {0.6f, 0}}}}};
    controller->states.push_back({.name = HintBtn::NORMAL, .clip = normal, .speed = 1, .speedParameter = {}});
    controller->states.push_back({.name = HintBtn::SHAKE, .clip = shake, .speed = 1, .speedParameter = {}});
    // With no conditions, the exit time alone triggers this: 1 is the end of the clip, 0.6 s in. A
    // duration of 0 switches without a blend, which shows no jump as both clips have rotation 0
    // there. The way into "Shake" is Play, as no transition leads to it.
    controller->transitions.push_back({.from = HintBtn::SHAKE,
                                       .to = HintBtn::NORMAL,
                                       .conditions = {},
                                       .hasExitTime = true,
                                       .exitTime = 1,
                                       .duration = 0});
    return controller;
}

}  // namespace game::stage
