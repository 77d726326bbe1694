// Fills a frame's draw list from the UI: the root canvases in draw order and, under each, every
// active object in sibling order with its graphic (image, raw image, text label), outline, line
// renderer and particles, and a clip around the children of a clipping rectangle. What each kind
// of item takes from an object is the kind's own (draw_kinds.h); the walk visits the objects and
// makes the graphic's item, which every graphic kind shares.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <span>

#include "engine/render/draw_list.h"

namespace engine {
class Object;
class SceneObject;
}  // namespace engine
namespace engine::ui {
class UiSystem;
struct Affine;
}  // namespace engine::ui

namespace engine::render {

// What the walk knows beside the object it is at: the frame's device mapping, and whether it
// looks ahead at a hidden panel.
struct WalkContext {
    double scale = 1;                        // device pixels per canvas unit
    double height = 0;                       // the frame's height in pixels
    const SceneObject* aheadRoot = nullptr;  // set while BuildAhead walks

    bool Ahead() const { return aheadRoot != nullptr; }
    // Box space (top-left origin, y down, canvas units) of the rectangle (x, y, h) of local space,
    // through local-to-world m, to device pixels.
    cairo_matrix_t BoxToDevice(const ui::Affine& m, float x, float y, float h) const;
    // World space (canvas units, y up) to device pixels.
    cairo_matrix_t WorldToDevice() const;
    // An item's id: the component's handle slot and generation.
    static std::uint64_t IdOf(const Object& o);
    // A rectangle scaled to zero gives a matrix Cairo cannot invert; setting one puts the context
    // in an error state for good, so such items are not drawn at all.
    static bool Invertible(const cairo_matrix_t& m);
};

class UiDrawListBuilder {
public:
    // Builds the list for a frame of frameWidth x frameHeight pixels showing the UI's screen.
    void Build(const ui::UiSystem& ui, int frameWidth, int frameHeight, DrawList& out);
    // The list of what `root` would show once shown, hidden as it may be now (its children keep
    // their own active flags): what a panel will need before it opens. No lines or particles.
    void BuildAhead(const ui::UiSystem& ui, SceneObject& root, int frameWidth, int frameHeight,
                    DrawList& out);

private:
    void SetScale(const ui::UiSystem& ui, int frameHeight);
    // Whether the walk shows the object at all, and whether it goes in: an object under which
    // nothing can make an item adds nothing.
    bool Shows(const SceneObject& object) const;
    static bool MayMakeItems(const SceneObject& object);
    static bool SubtreeMayMakeItems(const SceneObject& object);
    // The active children in which something can make an item.
    static std::span<SceneObject* const> ChildrenToVisit(const SceneObject& object);
    bool Visits(const SceneObject& object) const;
    void Walk(SceneObject& object, DrawList& out);
    void AddGraphic(SceneObject& object, DrawList& out) const;
    WalkContext _walk;
};

}  // namespace engine::render
