// The builders every screen made by code is put together with: rectangles placed in canvas units
// from the parent's lower-left corner, images, labels and buttons in them, and the pictures they
// show (SVG text of the game's own, or content by path). The colours are game/common/palette.h.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/scene_object.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_rect.h"
#include "game/common/palette.h"

namespace game::common {

// The game is built as its Chinese edition (settings' GlobalConfig::IsLocaleCN): its labels are set
// in the Chinese font unless a screen asks for another.
inline constexpr std::string_view EDITION_FONT = "CN";

// A rectangle with the engine's default placement, for the caller to place.
engine::ui::UiRect& Rect(engine::SceneObject& parent, const std::string& name);
// A rectangle with its lower-left corner at (x, y) of its parent's lower-left corner.
engine::ui::UiRect& Box(engine::SceneObject& parent, const std::string& name, float x, float y, float w,
                        float h);
// A rectangle centred on (cx, cy) of its parent's lower-left corner.
engine::ui::UiRect& CenteredBox(engine::SceneObject& parent, const std::string& name, float cx, float cy,
                                float w, float h);
// A rectangle that spans the given fractions of its parent and so follows the parent's size.
engine::ui::UiRect& Span(engine::SceneObject& parent, const std::string& name, engine::ui::Vec2 min,
                         engine::ui::Vec2 max, engine::ui::Vec2 pivot = {0.5f, 0.5f});

// An image on the rectangle's object: a plain colour, or the picture tinted by it.
engine::ui::Image& ImageIn(engine::ui::UiRect& rect, engine::ui::Color color,
                           const std::shared_ptr<engine::render::Texture>& picture = nullptr,
                           bool raycast = false);
// A label that fills the rectangle; it lets the pointer through to what lies under it.
engine::ui::TextLabel& LabelIn(engine::ui::UiRect& rect, std::string text, float size,
                               engine::ui::Color color = palette::INK, std::string_view font = EDITION_FONT);
// A button: the rectangle's image (which takes the pointer) and the button on it.
engine::ui::Button& ButtonIn(engine::ui::UiRect& rect, engine::ui::Color color,
                             const std::shared_ptr<engine::render::Texture>& picture = nullptr);

// A picture of the game's own from SVG text; `name` is what a decoding error calls it.
std::shared_ptr<engine::render::Texture> Svg(std::string_view text, std::string_view name);
// A content picture by path ("settings/album/cell"). A missing or unreadable one is logged, once
// and with its path, and the screen shows a plain box instead (nullptr). Without the resources
// service (screens built in a test) there is nothing to load and nothing is logged.
std::shared_ptr<engine::render::Texture> Picture(std::string_view path);
// The whole of the picture, pivoted on its centre, as the components that hold a sprite take it.
engine::ui::Sprite SpriteOf(std::shared_ptr<engine::render::Texture> picture);

}  // namespace game::common
