// Object-template support for the engine's own UI components, so content can describe UI objects:
//   { "type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
//     "sizeDelta": [100, 100], "anchoredPosition": [0, 0], "rotation": 0, "scale": 1 }
//   { "type": "Image", "picture": "stages/007", "color": "#FFFFFFFF", "raycastTarget": true,
//     "preserveAspect": false }
//   { "type": "RawImage", "texture": "gifanimation/002_Before_steam_a", "color": [1, 1, 1, 0.5] }
//   { "type": "TextLabel", "text": "...", "font": "Noto Sans CJK SC", "fontSize": 48, "color": "#333333" }
// Every field is optional. Colours are "#RRGGBB", "#RRGGBBAA" or [r, g, b, a] in 0..1.
#pragma once

#include <nlohmann/json.hpp>

#include "engine/assets/object_template.h"
#include "engine/core/result.h"
#include "engine/ui/color.h"

namespace engine::assets {

// Registers UiRect, Image, RawImage and TextLabel by those names, with their fields readers.
void RegisterUiTemplateFields(ComponentRegistry& components, TemplateFields& fields);

// A colour as templates write it; the error says what is wrong with it.
Result<ui::Color> ReadTemplateColor(const nlohmann::json& value);

}  // namespace engine::assets
