// Where the portrait canvas sits in a window of any shape: the largest rectangle of the canvas's
// aspect that fits, centred, with bars on the two other sides (letterboxing).
#pragma once

namespace engine::render {

inline constexpr int REFERENCE_WIDTH = 1080;
inline constexpr int REFERENCE_HEIGHT = 1920;

struct Viewport {
    int x = 0, y = 0;           // top-left corner in window pixels
    int width = 0, height = 0;  // never 0 for a window of at least one pixel
    double scale = 1;           // device pixels per canvas unit

    bool operator==(const Viewport&) const = default;
    // Window pixel (top-left origin) to screen pixel of the canvas (lower-left origin).
    void ToScreen(double windowX, double windowY, double& screenX, double& screenY) const {
        screenX = windowX - x;
        screenY = height - (windowY - y);
    }
};

// The letterboxed viewport for a window of windowWidth x windowHeight pixels.
Viewport FitViewport(int windowWidth, int windowHeight, int referenceWidth = REFERENCE_WIDTH,
                     int referenceHeight = REFERENCE_HEIGHT);

}  // namespace engine::render
