// The project's named layer table: 32 layer numbers, some with names. Objects carry a layer number;
// the drawing surface asks whether a raycast hit is on "CorrectArea".
#pragma once

#include <string_view>

namespace engine {

class Layers {
public:
    static constexpr int COUNT = 32;
    static constexpr int DEFAULT = 0;
    static constexpr int UI = 5;
    static constexpr int DRAWING = 8;
    static constexpr int CORRECT_AREA = 9;

    // Layer number of a name ("UI" -> 5), or -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    // Name of a layer number, or "" when it has none.
    static std::string_view LayerToName(int layer);
};

}  // namespace engine
