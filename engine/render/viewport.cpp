/*
 * Compares the two aspects to pick the window side the canvas fills, derives the other side by
 * rounding, then centres the result.
 */
#include "engine/render/viewport.h"

#include <algorithm>
#include <cmath>

namespace engine::render {

Viewport FitViewport(int windowWidth, int windowHeight, int referenceWidth, int referenceHeight) {
    // Sizes below 1 become 1, so no division below is by zero.
    windowWidth = std::max(1, windowWidth);
    windowHeight = std::max(1, windowHeight);
    referenceWidth = std::max(1, referenceWidth);
    referenceHeight = std::max(1, referenceHeight);
    Viewport v;
    // Compare in integers so a window of exactly the aspect has no one-pixel bar.
    if (static_cast<long long>(windowWidth) * referenceHeight >=
        static_cast<long long>(windowHeight) * referenceWidth) {
        v.height = windowHeight;
        // A 1920 x 1080 window at the default reference gives 607.5, rounded to 608, so x becomes
        // 656.
        v.width = std::max(1, static_cast<int>(std::lround(static_cast<double>(windowHeight) *
                                                           referenceWidth / referenceHeight)));
    } else {
        v.width = windowWidth;
        v.height = std::max(1, static_cast<int>(std::lround(static_cast<double>(windowWidth) *
                                                            referenceHeight / referenceWidth)));
    }
    // An odd leftover pixel goes to the right or bottom bar.
    v.x = (windowWidth - v.width) / 2;
    v.y = (windowHeight - v.height) / 2;
    v.scale = static_cast<double>(v.width) / referenceWidth;
    return v;
}

}  // namespace engine::render
