// Forward declarations of the UI module.
#pragma once

namespace engine::ui {

// Lets headers name UI types in pointers and references without including their definitions; code
// that needs a member or a size includes the full header.
struct Vec2;
struct Vec3;
struct Color;
struct Rect;
struct Affine;
struct LayerMask;
struct Sprite;

class UiSystem;
class EventSystem;
struct PointerSample;
struct PointerEvent;
struct RaycastResult;

class UiRect;
class Canvas;
class Graphic;
class Image;
class RawImage;
class TextLabel;
class Button;
class Outline;
class ClipRect;
class ScrollView;
class GridLayout;
class Area2D;

}  // namespace engine::ui
