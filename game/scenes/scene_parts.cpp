#include "game/scenes/scene_parts.h"

#include <span>

#include "engine/core/scene.h"

namespace game::scenes {

namespace ui = engine::ui;

ui::UiRect& Box(engine::SceneObject& parent, const std::string& name, float x, float y, float w, float h) {
    engine::SceneObject& o = parent.GetScene().CreateObject(name, &parent);
    ui::UiRect& r = o.AddComponent<ui::UiRect>();
    r.SetAnchors({0, 0}, {0, 0});
    r.SetPivot({0, 0});
    r.SetSizeDelta({w, h});
    r.SetAnchoredPosition({x, y});
    return r;
}

ui::UiRect& CenteredBox(engine::SceneObject& parent, const std::string& name, float cx, float cy, float w,
                        float h) {
    ui::UiRect& r = Box(parent, name, 0, 0, w, h);
    r.SetPivot({0.5f, 0.5f});
    r.SetAnchoredPosition({cx, cy});
    return r;
}

ui::Image& ImageIn(ui::UiRect& rect, ui::Color color, std::shared_ptr<engine::render::Texture> picture,
                   bool raycast) {
    ui::Image& image = rect.Owner().AddComponent<ui::Image>();
    image.SetColor(color);
    image.SetRaycastTarget(raycast);
    if (picture)
        image.SetSprite(ui::Sprite{.texture = std::move(picture), .pixels = {}, .pivot = {0.5f, 0.5f}});
    return image;
}

ui::TextLabel& LabelIn(ui::UiRect& rect, std::string text, float size, ui::Color color, std::string font) {
    ui::TextLabel& label = rect.Owner().AddComponent<ui::TextLabel>(std::move(text));
    label.SetFontSize(size);
    label.SetColor(color);
    label.SetFont(std::move(font));
    label.SetRaycastTarget(false);
    return label;
}

void Stretch(ui::UiRect& r) {
    r.SetAnchors({0, 0}, {1, 1});
    r.SetPivot({0.5f, 0.5f});
    r.SetSizeDelta({0, 0});
    r.SetAnchoredPosition({0, 0});
}

std::shared_ptr<engine::render::Texture> Svg(std::string_view text, std::string_view name) {
    return std::make_shared<engine::render::Texture>(
        engine::render::Texture::LoadSvgData(std::as_bytes(std::span(text.data(), text.size())), name));
}

}  // namespace game::scenes
