// Builders for screens made by code: rectangles placed in canvas units from the parent's
// lower-left corner, and images in them. The scenes, settings and album screens share these.
#pragma once

#include <memory>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"

namespace game::common {

// A rectangle with its lower-left corner at (x, y) of its parent's lower-left corner.
engine::ui::UiRect& Box(engine::SceneObject& parent, const std::string& name, float x, float y, float w,
                        float h);
// A rectangle centred on (cx, cy) of its parent's lower-left corner.
engine::ui::UiRect& CenteredBox(engine::SceneObject& parent, const std::string& name, float cx, float cy,
                                float w, float h);
// An image on the rectangle's object: a plain colour, or the picture tinted by it.
engine::ui::Image& ImageIn(engine::ui::UiRect& rect, engine::ui::Color color,
                           const std::shared_ptr<engine::render::Texture>& picture = nullptr,
                           bool raycast = false);

}  // namespace game::common
