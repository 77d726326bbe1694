// ToggleMobileUI: the animated on/off switch of the settings panel. A tap (SwitchToggle, bound to
// the switch's button) flips Value, slides the knob and tints the track over 0.36 s, and pushes the
// new state on OnValueChanged; SetValue changes the state without telling anyone.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/rx/observable.h"
#include "engine/rx/subject.h"
#include "engine/tween/tween.h"
#include "engine/ui/color.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"

namespace game::settings {

class ToggleMobileUI final : public engine::Component {
public:
    static constexpr engine::ui::Color OFF_BG_COLOR{0.92f, 0.92f, 0.92f, 1.0f};
    static constexpr engine::ui::Color ON_BG_COLOR{0.2f, 0.84f, 0.3f, 1.0f};
    static constexpr float SWITCH_DURATION = 0.36f;  // seconds

    engine::Handle<engine::ui::Image> backgroundImage;  // the track
    engine::Handle<engine::ui::UiRect> handle;          // the knob, moving along x
    bool Value = false;
    float handlePosX = 0;  // the knob's travel: |x| of its anchored position as laid out
    engine::tween::Sequence sequence;
    bool isStarted = false;

    // Pushed after a tap changed the state.
    engine::rx::Observable<bool> OnValueChanged() const { return _valueChanged.AsObservable(); }

    // Sets the state quietly; once started the look jumps to it at once.
    void SetValue(bool value);
    void SwitchToggle();
    // Brings the look in line with Value over `duration` seconds (the knob takes half of it).
    void UpdateToggle(float duration);

protected:
    void OnStart() override;

private:
    engine::rx::Subject<bool> _valueChanged;
};

}  // namespace game::settings
