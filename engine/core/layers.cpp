/*
 * Looks layer names and numbers up in one table fixed at compile time: the number is the index,
 * and a linear search finds a name.
 */
#include "engine/core/layers.h"

#include <array>

namespace engine {
namespace {

constexpr std::array<std::string_view, Layers::COUNT> NAMES = [] {
    std::array<std::string_view, Layers::COUNT> names{};
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
    names[8] = "Drawing";
    names[9] = "CorrectArea";
    return names;
}();

}  // namespace

int Layers::NameToLayer(std::string_view name) {
    // Unnamed slots hold empty strings, so without this check an empty name would match layer 3.
    if (name.empty()) return -1;
    for (int i = 0; i < COUNT; ++i)
        if (NAMES[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

std::string_view Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= COUNT) return {};
    return NAMES[static_cast<std::size_t>(layer)];
}

}  // namespace engine
