/*
 * Builds each piece of a screen in two steps: one function makes an object with a UiRect under a
 * parent, and another adds an image, label or button to that rect's object. The placing functions
 * all end in Rect, which creates the object in the parent's own scene. Pictures come by a separate
 * path, from SVG text or a content file to a shared texture, which ImageIn turns into a sprite
 * through SpriteOf. A picture that failed to load arrives as nullptr, and ImageIn then sets the
 * colour alone.
 */
#include "game/common/ui_parts.h"

#include <span>

#include "engine/assets/resources.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/service.h"

namespace game::common {

namespace ui = engine::ui;
namespace render = engine::render;

ui::UiRect& Rect(engine::SceneObject& parent, const std::string& name) {
    engine::SceneObject& o = parent.GetScene().CreateObject(name, &parent);
    return o.AddComponent<ui::UiRect>();
}

ui::UiRect& Box(engine::SceneObject& parent, const std::string& name, float x, float y, float w, float h) {
    ui::UiRect& r = Rect(parent, name);
    // With both anchors on one point the size delta is the size itself, whatever size the parent
    // has.
    r.SetAnchors({0, 0}, {0, 0});
    r.SetPivot({0, 0});
    r.SetSizeDelta({w, h});
    r.SetAnchoredPosition({x, y});
    return r;
}

ui::UiRect& CenteredBox(engine::SceneObject& parent, const std::string& name, float cx, float cy, float w,
                        float h) {
    // Box leaves a lower-left pivot, so pivot and position are both set again: 100 by 40 centred
    // on (200, 50) covers x 150 to 250 and y 30 to 70.
    ui::UiRect& r = Box(parent, name, 0, 0, w, h);
    r.SetPivot({0.5f, 0.5f});
    r.SetAnchoredPosition({cx, cy});
    return r;
}

ui::UiRect& Span(engine::SceneObject& parent, const std::string& name, ui::Vec2 min, ui::Vec2 max,
                 ui::Vec2 pivot) {
    ui::UiRect& r = Rect(parent, name);
    r.SetAnchors(min, max);
    r.SetPivot(pivot);
    // The anchors alone give the extent; a zero size delta adds no margin to it.
    r.SetSizeDelta({0, 0});
    r.SetAnchoredPosition({0, 0});
    return r;
}

ui::Image& ImageIn(ui::UiRect& rect, ui::Color color, const std::shared_ptr<render::Texture>& picture,
                   bool raycast) {
    ui::Image& image = rect.Owner().AddComponent<ui::Image>();
    image.SetColor(color);
    image.SetRaycastTarget(raycast);
    if (picture) image.SetSprite(SpriteOf(picture));
    return image;
}

ui::TextLabel& LabelIn(ui::UiRect& rect, std::string text, float size, ui::Color color,
                       std::string_view font) {
    ui::TextLabel& label = rect.Owner().AddComponent<ui::TextLabel>(std::move(text));
    label.SetFontSize(size);
    label.SetColor(color);
    label.SetFont(std::string(font));
    label.SetRaycastTarget(false);
    return label;
}

ui::Button& ButtonIn(ui::UiRect& rect, ui::Color color, const std::shared_ptr<render::Texture>& picture) {
    // Raycast must be on here, since labels from LabelIn ignore the pointer and could not catch a
    // press.
    ImageIn(rect, color, picture, true);
    return rect.Owner().AddComponent<ui::Button>();
}

std::shared_ptr<render::Texture> Svg(std::string_view text, std::string_view name) {
    return std::make_shared<render::Texture>(
        render::Texture::LoadSvgData(std::as_bytes(std::span(text.data(), text.size())), name));
}

std::shared_ptr<render::Texture> Picture(std::string_view path) {
    auto* resources = engine::Service<engine::assets::Resources>::TryGet();
    if (!resources) return nullptr;
    auto loaded = resources->LoadTexture(path);
    if (!loaded.ok()) {
        // The resources' message names the path and what is wrong with the file.
        engine::Log::Warn(engine::Format("screens: picture '{}' does not load: {}", path, loaded.error()));
        return nullptr;
    }
    // A load can succeed and still hold nothing, so this check has to come before the value is
    // dereferenced below.
    if (!loaded.value()) {
        engine::Log::Warn(engine::Format("screens: picture '{}' is missing", path));
        return nullptr;
    }
    return std::make_shared<render::Texture>(*loaded.value());
}

ui::Sprite SpriteOf(std::shared_ptr<render::Texture> picture) {
    return ui::Sprite{.texture = std::move(picture), .pixels = {}, .pivot = {0.5f, 0.5f}};
}

}  // namespace game::common
