#include "game/common/ui_parts.h"

#include "engine/core/scene.h"

namespace game::common {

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

ui::Image& ImageIn(ui::UiRect& rect, ui::Color color, const std::shared_ptr<engine::render::Texture>& picture,
                   bool raycast) {
    ui::Image& image = rect.Owner().AddComponent<ui::Image>();
    image.SetColor(color);
    image.SetRaycastTarget(raycast);
    if (picture) image.SetSprite(ui::Sprite{.texture = picture, .pixels = {}, .pivot = {0.5f, 0.5f}});
    return image;
}

}  // namespace game::common
