// Inputs that trip faults already reported and not yet mended, so the fuzz run stays green and
// keeps looking for new ones. Each entry names the fault; when it is mended, delete its test here
// and its call in the targets, and the targets' own checks cover those inputs again.
#pragma once

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <string_view>

namespace fuzz {

// A number that is finite as a double but beyond the float range (1e39): several readers check it
// as a double and then narrow it, storing an infinite coordinate, range, time or scale.
inline bool HasNumberBeyondFloat(const nlohmann::json& j) {
    if (j.is_number_float()) {
        const double v = j.get<double>();
        return std::isfinite(v) && !std::isfinite(static_cast<float>(v));
    }
    if (j.is_structured())
        for (const nlohmann::json& child : j)
            if (HasNumberBeyondFloat(child)) return true;
    return false;
}

// The document as JSON, or a discarded value.
inline nlohmann::json ParseQuietly(std::string_view text) {
    return nlohmann::json::parse(text, nullptr, false);
}

}  // namespace fuzz
