/*
 * Builders that stack on one another: Rect creates a child object with a rectangle, Span stretches
 * such a rectangle over part of its parent, and LabelIn and ButtonIn add their components to the
 * object that owns a given rectangle. Each returns a reference to the new component for further
 * setup.
 */
#include "game/settings/view_parts.h"

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/service.h"
#include "game/settings/global_config.h"

namespace game::settings::view {

namespace ui = engine::ui;

// A missing Resources service and an empty result give nullptr silently; only a load error is
// logged.
std::shared_ptr<engine::render::Texture> Picture(const char* path) {
    auto* resources = engine::Service<engine::assets::Resources>::TryGet();
    if (!resources) return nullptr;
    auto loaded = resources->LoadTexture(path);
    if (!loaded.ok()) {
        engine::Log::Warn("settings: " + loaded.error());
        return nullptr;
    }
    if (!loaded.value()) return nullptr;
    return std::make_shared<engine::render::Texture>(*loaded.value());
}

ui::UiRect& Rect(engine::SceneObject& parent, const std::string& name) {
    engine::SceneObject& o = parent.GetScene().CreateObject(name, &parent);
    return o.AddComponent<ui::UiRect>();
}

// With a zero size delta the anchors alone set the size: min {0, 0.5} and max {1, 1} cover the
// upper half of the parent and follow it when it resizes.
ui::UiRect& Span(engine::SceneObject& parent, const std::string& name, ui::Vec2 min, ui::Vec2 max) {
    ui::UiRect& r = Rect(parent, name);
    r.SetAnchors(min, max);
    r.SetPivot({0.5f, 0.5f});
    r.SetSizeDelta({0, 0});
    r.SetAnchoredPosition({0, 0});
    return r;
}

ui::TextLabel& LabelIn(ui::UiRect& rect, std::string text, float size, ui::Color color) {
    ui::TextLabel& label = rect.Owner().AddComponent<ui::TextLabel>(std::move(text));
    label.SetFontSize(size);
    label.SetColor(color);
    label.SetFont(GlobalConfig::IsLocaleCN() ? "CN" : "Default");
    // Keeps the text from catching pointer hits meant for what lies beneath it.
    label.SetRaycastTarget(false);
    return label;
}

ui::Button& ButtonIn(ui::UiRect& rect, const std::shared_ptr<engine::render::Texture>& picture,
                     ui::Color color) {
    ImageIn(rect, color, picture, true);
    return rect.Owner().AddComponent<ui::Button>();
}

}  // namespace game::settings::view
