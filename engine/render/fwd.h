// Forward declarations of the render module.
#pragma once

namespace engine::render {

// Lets code name these render types in pointers, references and function declarations without
// including their headers; using a member or the size needs the full definition.
class Texture;
class Material;
class FontLibrary;
class TextLayout;
class LineRenderer;
class InkLayer;
class ParticleSystem;
class Animator;
class Renderer;
class RenderSystem;
class UiMaterial;
class UiDrawListBuilder;
class DrawList;
class Damage;
struct DrawItem;
struct ParticleDef;
struct AnimatorController;
struct AnimationClip;
struct PixelRect;
struct UvRect;
struct Viewport;

}  // namespace engine::render
