// "WIDTHxHEIGHT" as the command line gives a window or frame size (540x960).
#pragma once

#include <charconv>
#include <string_view>

namespace app::shell {

// True (and the two numbers) for sizes from 16 to 8192 pixels each, as a recording takes them.
inline bool ParseWindowSize(std::string_view text, int& width, int& height) {
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    int w = 0, h = 0;
    const auto a = std::from_chars(text.data(), text.data() + x, w);
    const auto b = std::from_chars(text.data() + x + 1, text.data() + text.size(), h);
    if (a.ec != std::errc() || a.ptr != text.data() + x || b.ec != std::errc() ||
        b.ptr != text.data() + text.size())
        return false;
    if (w < 16 || h < 16 || w > 8192 || h > 8192) return false;
    width = w;
    height = h;
    return true;
}

}  // namespace app::shell
