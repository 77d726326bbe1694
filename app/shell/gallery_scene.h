// The gallery: the engine's samples, each a small scene that shows one module working alone (text,
// buttons, a scroll view, pictures and clipping, a stroke, particles, a material, the animator, a
// tween, the page curl), and "all", one portrait screen with every widget at once (labels in
// Chinese, Japanese and English, buttons in their states, a scroll view with a grid, a stroke,
// particles, an outline, a turned clipping rectangle, an SVG picture, a tween and an animation
// caught mid-way, a material fill), which is the engine's visual test. `drawfix gallery` writes a
// sample's still or shows it live in a window; `drawfix play --gallery` shows "all" live.
#pragma once

#include <span>
#include <string_view>

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace app::shell {

inline constexpr const char* GALLERY_SCENE = "Gallery";

struct GallerySample {
    const char* name;   // `drawfix gallery --scene NAME`
    const char* shows;  // one line for `drawfix gallery --list`
    void (*build)(engine::Scene& scene);
    int stillFrame;              // the frame its still shows: what moves is caught mid-way then
    bool pressesButton = false;  // the still holds the pointer down on the "pressed" button
};

// Every sample, "all" first.
std::span<const GallerySample> GallerySamples();
// The sample of that name ("" is "all"); nullptr when there is none.
const GallerySample* FindGallerySample(std::string_view name);

// Registers the sample's scene with the engine (the UI must be installed) and loads it.
void ShowGallerySample(engine::Engine& engine, const GallerySample& sample);
// Steps a sample just shown up to its still frame (pressing its button on the way).
void StepToStill(engine::Engine& engine, const GallerySample& sample);

// The whole gallery as GALLERY_SCENE, for those that load it themselves (the benchmarks).
void RegisterGalleryScene(engine::Engine& engine);

// Frames after which the whole gallery shows its still: every effect is caught mid-way then.
inline constexpr int GALLERY_STILL_FRAME = 24;

// Puts the pointer on the "pressed" button and keeps it down, so a still shows a real pressed state.
void PressGalleryButton(engine::Engine& engine);

}  // namespace app::shell
