#include "game/stage/draw_result.h"

#include <sstream>

namespace game::stage {

namespace {
// Floats as the general format writes them: up to seven significant digits, no trailing zeros.
std::string General(float v) {
    std::ostringstream out;
    out.precision(7);
    out << v;
    return out.str();
}
}  // namespace

std::string DrawResult::ToString() const {
    return "DrawResult instance: { TotalCount: " + std::to_string(TotalCount) +
           ", CorrectCount: " + std::to_string(CorrectCount) + ", Distance: " + General(Distance) +
           ", RectWidth: " + General(RectWidth) + ", RectHeight: " + General(RectHeight) + " }";
}

}  // namespace game::stage
