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
#include "game/common/ui_parts.h"

namespace game::scenes {

using common::Box;
using common::CenteredBox;
using common::ImageIn;
engine::ui::TextLabel& LabelIn(engine::ui::UiRect& rect, std::string text, float size,
                               engine::ui::Color color, std::string font = "CN");
void Stretch(engine::ui::UiRect& rect);
std::shared_ptr<engine::render::Texture> Svg(std::string_view text, std::string_view name);

}  // namespace game::scenes
