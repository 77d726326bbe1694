// Per-label localisation, acting once when the label starts:
//   TextLocalizer      sets the label's text to its Chinese or English form (Chinese in this
//                      edition) and, in the Chinese edition, switches it to the Chinese font
//   TextFontLocalizer  only the font switch; the text stays as laid out
//   TelopLocalization  swaps a pair of caption pictures: the Japanese one on a Japanese device,
//                      then the Chinese pair, which wins in the Chinese edition
// Font assets are the renderer's named fonts ("CN", "JP", "Default"); a label's font material is
// the UiMaterial on its object, replaced when one is given.
#pragma once

#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/render/material.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"

namespace game::settings {

class TextLocalizer final : public engine::Component {
public:
    std::string TextEN;
    std::string TextCN;
    std::string _fontAssetCN = "CN";
    std::optional<engine::render::Material> _fontMaterialCN;

protected:
    void OnStart() override;
};

class TextFontLocalizer final : public engine::Component {
public:
    std::string _fontAssetCN = "CN";
    std::optional<engine::render::Material> _fontMaterialCN;

protected:
    void OnStart() override;
};

class TelopLocalization final : public engine::Component {
public:
    engine::Handle<engine::ui::Image> _telop;
    engine::Handle<engine::ui::Image> _telopAfter;
    engine::ui::Sprite _jpSprite;
    engine::ui::Sprite _chinaSprite;
    engine::ui::Sprite _chinaSpriteAfter;

protected:
    void OnStart() override;
};

// Switches the label on `object` to the Chinese font (and material), as both localizers do.
void ApplyChineseFont(engine::SceneObject& object, const std::string& font,
                      const std::optional<engine::render::Material>& material);

}  // namespace game::settings
