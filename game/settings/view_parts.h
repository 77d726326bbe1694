// Small builders for the screens made by code in settings and the album: rectangles in canvas
// units (origin lower left), images, labels in the edition's font, buttons, and content pictures.
#pragma once

#include <memory>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_rect.h"
#include "game/common/ui_parts.h"

namespace game::settings::view {

inline constexpr engine::ui::Color INK = engine::ui::Color::Hex(0x2b2d42);

// A content picture by path ("settings/album/cell"); nullptr (and a warning) when it is missing.
std::shared_ptr<engine::render::Texture> Picture(const char* path);
engine::ui::UiRect& Rect(engine::SceneObject& parent, const std::string& name);
using common::Box;
using common::CenteredBox;
// Spans the given fractions of the parent.
engine::ui::UiRect& Span(engine::SceneObject& parent, const std::string& name, engine::ui::Vec2 min,
                         engine::ui::Vec2 max);
using common::ImageIn;
// A label in the edition's font (the Chinese one).
engine::ui::TextLabel& LabelIn(engine::ui::UiRect& rect, std::string text, float size,
                               engine::ui::Color color = INK);
engine::ui::Button& ButtonIn(engine::ui::UiRect& rect,
                             const std::shared_ptr<engine::render::Texture>& picture,
                             engine::ui::Color color);

}  // namespace game::settings::view
