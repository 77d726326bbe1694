// Small builders the scenes share: rectangles placed in canvas units (origin lower left), images,
// labels, and pictures made from SVG text.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/scene_object.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_rect.h"

namespace game::scenes {

// A rectangle with its lower-left corner at (x, y) of its parent's lower-left corner.
engine::ui::UiRect& Box(engine::SceneObject& parent, const std::string& name, float x, float y, float w,
                        float h);
// A rectangle centred on (cx, cy) of its parent's lower-left corner.
engine::ui::UiRect& CenteredBox(engine::SceneObject& parent, const std::string& name, float cx, float cy,
                                float w, float h);
engine::ui::Image& ImageIn(engine::ui::UiRect& rect, engine::ui::Color color,
                           std::shared_ptr<engine::render::Texture> picture = nullptr, bool raycast = false);
engine::ui::TextLabel& LabelIn(engine::ui::UiRect& rect, std::string text, float size,
                               engine::ui::Color color, std::string font = "CN");
void Stretch(engine::ui::UiRect& rect);
std::shared_ptr<engine::render::Texture> Svg(std::string_view text, std::string_view name);

}  // namespace game::scenes
