// Adding to a count that came from outside (a stored counter a damaged or edited store can set to
// anything): the sum stops at the ends of 32 bits instead of wrapping or being undefined.
#pragma once

#include <cstdint>
#include <limits>

namespace engine {

constexpr std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    if (sum > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (sum < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(sum);
}

}  // namespace engine
