// The gallery: one portrait screen that shows every widget of the engine (labels in Chinese,
// Japanese and English, buttons in their states, a scroll view with a grid, a stroke, particles,
// an outline, a turned clipping rectangle, an SVG picture, a tween and an animation caught
// mid-way, a material fill). It is the engine's visual test, and `drawfix play` shows it live until
// the game scene exists.
#pragma once

#include <memory>

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace app::shell {

inline constexpr const char* GALLERY_SCENE = "Gallery";

// Registers the gallery scene with the engine (the UI must be installed).
void RegisterGalleryScene(engine::Engine& engine);

// Frames after which the gallery shows its still: every effect is caught mid-way then.
inline constexpr int GALLERY_STILL_FRAME = 24;

// Puts the pointer on the "pressed" button and keeps it down, so a still shows a real pressed state.
void PressGalleryButton(engine::Engine& engine);

}  // namespace app::shell
