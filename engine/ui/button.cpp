/*
 * Turns pointer events into two flags, pressed and hovered, which together with interactability
 * give one state. Handlers that change a flag then reapply the tint, so the graphic follows the
 * state. Clicks arrive separately, from the pointer or from code, and pass through the same check.
 */
#include "engine/ui/button.h"

#include "engine/core/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {

// After SetTargetGraphic the lookup stays off, so setting null leaves the button with nothing to
// tint.
Graphic* Button::Target() {
    // Found on first use, so a graphic added after the button still counts.
    if (!_targetSet && _target.IsEmpty()) _target = Handle<Graphic>(Owner().GetComponent<Graphic>());
    return _target.Get();
}

void Button::OnDisable() {
    // CurrentState ignores whether the component is enabled, so stale flags would leave the
    // pressed or hover tint showing.
    _down = false;
    _inside = false;
    ApplyTint();
}

void Button::SetInteractable(bool on) {
    _interactable = on;
    // Only the press is dropped: the hover flag stays, so turning the button on again under the
    // pointer highlights it at once.
    if (!on) _down = false;
    ApplyTint();
}

Button::State Button::CurrentState() const {
    if (!_interactable) return State::Disabled;
    // Sliding off while held shows Normal but keeps _down, so sliding back shows Pressed again.
    if (_down && _inside) return State::Pressed;
    if (_inside) return State::Highlighted;
    return State::Normal;
}

void Button::SetTargetGraphic(Graphic* graphic) {
    // White multiplies to no change, which gives the old graphic its own colour back.
    if (Graphic* old = _target.Get()) old->SetTint(Color::White());
    _target = Handle<Graphic>(graphic);
    _targetSet = true;
    ApplyTint();
}

UiRect& Button::Rect() const {
    UiRect* r = Owner().GetComponent<UiRect>();
    if (!r) r = &Owner().AddComponent<UiRect>();
    return *r;
}

void Button::ApplyTint() {
    Graphic* g = Target();
    if (!g) return;
    switch (CurrentState()) {
        case State::Normal:
            g->SetTint(normalColor);
            break;
        case State::Highlighted:
            g->SetTint(highlightedColor);
            break;
        case State::Pressed:
            g->SetTint(pressedColor);
            break;
        case State::Disabled:
            g->SetTint(disabledColor);
            break;
    }
}

void Button::Click() {
    if (!_interactable || !IsActiveAndEnabled()) return;
    if (UiSystem* ui = FindUi()) ui->NotifyButtonClicked();
    _clicked.OnNext();
}

void Button::OnPointerDown(PointerEvent&) {
    if (!_interactable) return;
    _down = true;
    ApplyTint();
}

void Button::OnPointerUp(PointerEvent&) {
    _down = false;
    ApplyTint();
}

void Button::OnPointerEnter(PointerEvent&) {
    _inside = true;
    ApplyTint();
}

void Button::OnPointerExit(PointerEvent&) {
    _inside = false;
    ApplyTint();
}

void Button::OnPointerClick(PointerEvent&) {
    Click();
}

}  // namespace engine::ui
