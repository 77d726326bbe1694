// LineDrawer::DrawResult: the summary of one finished stroke that the stage controller scores:
// samples, samples on the answer area, path length and bounding-box size (canvas units).
#pragma once

#include <cstdint>
#include <string>

namespace game::stage {

struct DrawResult {
    std::int32_t TotalCount = 0;
    std::int32_t CorrectCount = 0;
    float Distance = 0;
    float RectWidth = 0;
    float RectHeight = 0;

    // Share of samples on the answer area, divided in floating point (NaN for no samples).
    float CorrectRate() const { return static_cast<float>(CorrectCount) / static_cast<float>(TotalCount); }
    // "DrawResult instance: { TotalCount: 2, CorrectCount: 2, Distance: 0, RectWidth: 0, RectHeight: 0 }"
    std::string ToString() const;
};

}  // namespace game::stage
