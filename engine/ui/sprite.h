// Sprite: the part of a texture an image shows, with the pivot the picture was made with. Cheap to
// copy: copies share the texture. An empty sprite (no texture) makes an image a plain colour box.
#pragma once

#include <memory>

#include "engine/ui/rect.h"
#include "engine/ui/vector.h"

namespace engine::render {
class Texture;
}

namespace engine::ui {

struct Sprite {
    std::shared_ptr<render::Texture> texture;
    Rect pixels;             // the area of the texture in pixels (lower-left origin); empty = all of it
    Vec2 pivot{0.5f, 0.5f};  // fractions of the area from its lower-left corner

    bool IsEmpty() const { return texture == nullptr; }
    bool operator==(const Sprite&) const = default;
};

}  // namespace engine::ui
