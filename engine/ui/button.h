// Button: a pointer target that pushes on its click stream when released over itself, and shows
// its state (normal, hovered, pressed, disabled) by tinting its target graphic (the graphic on
// its own object unless another is set). A button that is not interactable takes pointer hits but
// ignores them.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/rx/observable.h"
#include "engine/rx/subject.h"
#include "engine/rx/unit.h"
#include "engine/ui/color.h"
#include "engine/ui/pointer_handlers.h"

namespace engine::ui {

class Graphic;
class UiRect;

class Button : public Component,
               public PointerDownHandler,
               public PointerUpHandler,
               public PointerEnterHandler,
               public PointerExitHandler,
               public PointerClickHandler {
public:
    enum class State { Normal, Highlighted, Pressed, Disabled };

    // State tints (multiplied into the target graphic's colour).
    Color normalColor = Color::White();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    bool IsInteractable() const { return _interactable; }
    void SetInteractable(bool on);
    State CurrentState() const;

    // One push per click (UiSystem::ButtonClicks hears every button's clicks first).
    rx::Observable<rx::Unit> Clicked() const { return _clicked.AsObservable(); }
    // Clicks the button as a tap would (tools, keyboard shortcuts); nothing when not interactable.
    void Click();

    Handle<Graphic> TargetGraphic() const { return _target; }
    void SetTargetGraphic(Graphic* graphic);
    UiRect& Rect() const;

    void OnPointerDown(PointerEvent& e) override;
    void OnPointerUp(PointerEvent& e) override;
    void OnPointerEnter(PointerEvent& e) override;
    void OnPointerExit(PointerEvent& e) override;
    void OnPointerClick(PointerEvent& e) override;

protected:
    void OnDisable() override;

private:
    void ApplyTint();
    Graphic* Target();

    rx::Subject<rx::Unit> _clicked;
    Handle<Graphic> _target;
    bool _targetSet = false;
    bool _interactable = true;
    bool _down = false;
    bool _inside = false;
};

}  // namespace engine::ui
