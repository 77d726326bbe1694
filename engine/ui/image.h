// Image: a sprite (or a plain colour box when it has none) stretched over its UI rectangle.
#pragma once

#include "engine/ui/graphic.h"
#include "engine/ui/sprite.h"

namespace engine::ui {

class Image : public Graphic {
public:
    const Sprite& GetSprite() const { return _sprite; }
    void SetSprite(Sprite sprite) { _sprite = std::move(sprite); }
    bool HasSprite() const { return !_sprite.IsEmpty(); }
    // Fit the sprite inside the rectangle keeping its aspect ratio instead of stretching it.
    bool IsPreserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool on) { _preserveAspect = on; }

private:
    Sprite _sprite;
    bool _preserveAspect = false;
};

}  // namespace engine::ui
