/*
 * Picks text, font and pictures by locale in each component's OnStart. The two label components
 * share ApplyChineseFont, which needs a TextLabel on the object; the picture component goes
 * through handles and skips empty ones.
 */
#include "game/settings/text_localizer.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/render/ui_material.h"
#include "engine/ui/text_label.h"
#include "game/settings/global_config.h"

namespace game::settings {

void ApplyChineseFont(engine::SceneObject& object, const std::string& font,
                      const std::optional<engine::render::Material>& material) {
    auto* label = object.GetComponent<engine::ui::TextLabel>();
    if (!label) {
        engine::Log::Warn("settings: '" + object.Name() + "' has no label to localise");
        return;
    }
    label->SetFont(font);
    // With no material given, only the font changes and a UiMaterial already on the object stays.
    if (!material) return;
    auto* shared = object.GetComponent<engine::render::UiMaterial>();
    if (!shared) shared = &object.AddComponent<engine::render::UiMaterial>();
    shared->material = *material;
}

void TextLocalizer::OnStart() {
    // A missing label is passed over here, but in the Chinese edition ApplyChineseFont then logs
    // it.
    if (auto* label = Owner().GetComponent<engine::ui::TextLabel>())
        label->SetText(GlobalConfig::IsLocaleCN() ? TextCN : TextEN);
    if (GlobalConfig::IsLocaleCN()) ApplyChineseFont(Owner(), _fontAssetCN, _fontMaterialCN);
}

void TextFontLocalizer::OnStart() {
    if (GlobalConfig::IsLocaleCN()) ApplyChineseFont(Owner(), _fontAssetCN, _fontMaterialCN);
}

void TelopLocalization::OnStart() {
    if (GlobalConfig::IsLocaleJP())
        if (auto* telop = _telop.Get()) telop->SetSprite(_jpSprite);
    if (GlobalConfig::IsLocaleCN()) {
        if (auto* telop = _telop.Get()) telop->SetSprite(_chinaSprite);
        // This second picture has no Japanese sprite, so outside the Chinese edition it keeps the
        // one it was laid out with.
        if (auto* after = _telopAfter.Get()) after->SetSprite(_chinaSpriteAfter);
    }
}

}  // namespace game::settings
