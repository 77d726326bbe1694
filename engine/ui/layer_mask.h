// A set of layer numbers (bit n for layer n) that raycasts are limited to. Names come from the
// project's layer table (engine/core/layers.h): LayerMask::Named({"CorrectArea"}).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "engine/core/layers.h"

namespace engine::ui {

struct LayerMask {
    std::uint32_t bits = 0xffffffffu;

    static constexpr LayerMask Everything() { return {0xffffffffu}; }
    static constexpr LayerMask Nothing() { return {0}; }
    static constexpr LayerMask Of(std::initializer_list<int> layers) {
        LayerMask m{0};
        for (int layer : layers)
            if (layer >= 0 && layer < Layers::COUNT) m.bits |= 1u << layer;
        return m;
    }
    // Unknown names add nothing.
    static LayerMask Named(std::initializer_list<std::string_view> names) {
        LayerMask m{0};
        for (std::string_view name : names) {
            const int layer = Layers::NameToLayer(name);
            if (layer >= 0 && layer < Layers::COUNT) m.bits |= 1u << layer;
        }
        return m;
    }
    constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < Layers::COUNT && (bits & (1u << layer)) != 0;
    }
    constexpr bool operator==(const LayerMask&) const = default;
};

}  // namespace engine::ui
