// RawImage: any texture (a screen capture, a GIF frame) over its UI rectangle, with a UV rectangle
// (0..1, lower-left origin) choosing the part shown.
#pragma once

#include <memory>

#include "engine/ui/graphic.h"
#include "engine/ui/rect.h"

namespace engine::render {
class Texture;
}

namespace engine::ui {

class RawImage : public Graphic {
public:
    const std::shared_ptr<render::Texture>& GetTexture() const { return _texture; }
    void SetTexture(std::shared_ptr<render::Texture> texture) { _texture = std::move(texture); }
    ui::Rect UvRect() const { return _uv; }
    void SetUvRect(ui::Rect uv) { _uv = uv; }

private:
    std::shared_ptr<render::Texture> _texture;
    ui::Rect _uv{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace engine::ui
