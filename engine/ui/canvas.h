// Canvas: the root of a UI tree. It drives its own UiRect to cover the screen in canvas units
// (the portrait reference 1080x1920 scaled to the screen), so its children anchor to the screen's
// edges. Root canvases draw, and take pointer hits, in order of sortingOrder (higher on top).
#pragma once

#include "engine/core/component.h"
#include "engine/ui/layer_mask.h"
#include "engine/ui/vector.h"

namespace engine::ui {

class UiRect;
class UiSystem;

class Canvas final : public Component {
public:
    ~Canvas() override;

    int sortingOrder = 0;
    // Layers whose graphics under this canvas take pointer hits.
    LayerMask eventMask = LayerMask::Everything();

    // Screen pixels per canvas unit (1 on a 1080x1920 screen, 0.5 on 540x960).
    float ScaleFactor() const;
    Vec2 ReferenceResolution() const;
    UiRect& Rect() const;
    // Sets the rectangle from the current screen size; the UI does this when the screen changes.
    void Fit();

protected:
    void OnCreate() override;

private:
    friend class UiRect;
    friend class UiSystem;
    UiSystem* _system = nullptr;
    mutable UiRect* _rect = nullptr;
};

}  // namespace engine::ui
