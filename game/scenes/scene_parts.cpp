/*
 * Fills in UI rectangles and turns SVG text into textures for the scene builders.
 */
#include "game/scenes/scene_parts.h"

#include <span>

#include "engine/core/scene.h"

namespace game::scenes {

namespace ui = engine::ui;

ui::TextLabel& LabelIn(ui::UiRect& rect, std::string text, float size, ui::Color color, std::string font) {
    ui::TextLabel& label = rect.Owner().AddComponent<ui::TextLabel>(std::move(text));
    label.SetFontSize(size);
    label.SetColor(color);
    label.SetFont(std::move(font));
    // Labels ignore touches, so a tap on the text reaches whatever lies beneath it.
    label.SetRaycastTarget(false);
    return label;
}

void Stretch(ui::UiRect& r) {
    r.SetAnchors({0, 0}, {1, 1});
    r.SetPivot({0.5f, 0.5f});
    // With the anchors on the parent's corners, a zero size delta means exactly the parent's size.
    r.SetSizeDelta({0, 0});
    r.SetAnchoredPosition({0, 0});
}

std::shared_ptr<engine::render::Texture> Svg(std::string_view text, std::string_view name) {
    return std::make_shared<engine::render::Texture>(
        engine::render::Texture::LoadSvgData(std::as_bytes(std::span(text.data(), text.size())), name));
}

}  // namespace game::scenes
