/*
 * State and look are kept apart: Value changes at once, and UpdateToggle then brings the look
 * after it, by a jump or by a tween sequence. Before OnStart has measured the knob, SetValue only
 * stores the state, and OnStart draws it.
 */
#include "game/settings/toggle_mobile_ui.h"

#include <cmath>

#include "engine/core/service.h"
#include "engine/tween/tween_system.h"

namespace game::settings {

void ToggleMobileUI::OnStart() {
    // The knob may be laid out on either side; the absolute value makes +handlePosX the on
    // position and -handlePosX the off one.
    if (auto* knob = handle.Get()) handlePosX = std::fabs(knob->AnchoredPosition().x);
    isStarted = true;
    UpdateToggle(0);
}

void ToggleMobileUI::SetValue(bool value) {
    Value = value;
    if (isStarted) UpdateToggle(0);
}

void ToggleMobileUI::SwitchToggle() {
    Value = !Value;
    UpdateToggle(SWITCH_DURATION);
    _valueChanged.OnNext(Value);
}

void ToggleMobileUI::UpdateToggle(float duration) {
    // Finishes a slide still under way, so that two sequences never pull at the same knob.
    if (sequence.IsActive()) sequence.Complete();
    const engine::ui::Color color = Value ? ON_BG_COLOR : OFF_BG_COLOR;
    const float x = Value ? handlePosX : -handlePosX;
    auto* track = backgroundImage.Get();
    auto* knob = handle.Get();
    if (duration <= 0 || !engine::Service<engine::tween::TweenSystem>::IsInstalled()) {
        if (track) track->SetColor(color);
        if (knob) knob->SetAnchoredPosition({x, knob->AnchoredPosition().y});
        return;
    }
    sequence = engine::tween::MakeSequence();
    if (track) sequence.Append(engine::tween::ColorTo(*track, color, duration));
    if (knob) {
        // Join runs the slide beside the tint, 0.18 s against 0.36 s for a tap; without a track
        // there is no step to join.
        if (track)
            sequence.Join(engine::tween::AnchoredMoveXTo(*knob, x, duration / 2));
        else
            sequence.Append(engine::tween::AnchoredMoveXTo(*knob, x, duration / 2));
    }
    sequence.SetLink(*this);
}

}  // namespace game::settings
