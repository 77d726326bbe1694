// Format("level {} of {}", a, b): replaces each "{}" with the next argument as an ostream writes
// it. Our compiler's library has no <format>; this covers what log lines and messages need.
#pragma once

#include <sstream>
#include <string>
#include <string_view>

namespace engine {

namespace detail {
inline void FormatInto(std::ostringstream& out, std::string_view pattern) {
    out << pattern;
}

template <class First, class... Rest>
void FormatInto(std::ostringstream& out, std::string_view pattern, const First& first, const Rest&... rest) {
    const std::size_t at = pattern.find("{}");
    if (at == std::string_view::npos) {
        out << pattern;
        return;
    }
    out << pattern.substr(0, at);
    if constexpr (std::is_same_v<First, bool>) {
        out << (first ? "true" : "false");
    } else {
        out << first;
    }
    FormatInto(out, pattern.substr(at + 2), rest...);
}
}  // namespace detail

template <class... Args>
std::string Format(std::string_view pattern, const Args&... args) {
    std::ostringstream out;
    detail::FormatInto(out, pattern, args...);
    return out.str();
}

}  // namespace engine
