// The material of the graphic on the same object (an image's progress fill, a page's "_Flip").
// Without one a graphic is drawn with the default shading.
#pragma once

#include "engine/core/component.h"
#include "engine/render/material.h"

namespace engine::render {

class UiMaterial final : public Component {
public:
    UiMaterial() = default;
    explicit UiMaterial(Material m) : material(std::move(m)) {}
    Material material;
};

}  // namespace engine::render
