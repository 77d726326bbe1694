// ClipRect: its UI rectangle clips everything beneath it, drawing and pointer hits alike, also
// when the rectangle is rotated. Its own graphic (if any) is drawn as usual.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/vector.h"

namespace engine::ui {

class UiRect;

class ClipRect final : public Component {
public:
    ~ClipRect() override;
    UiRect& Rect() const;
    // True when the world point lies inside the clipping rectangle.
    bool Passes(Vec2 world) const;

protected:
    void OnCreate() override;

private:
    friend class UiRect;
    mutable UiRect* _rect = nullptr;
};

}  // namespace engine::ui
