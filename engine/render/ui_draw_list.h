// Fills a frame's draw list from the UI: the root canvases in draw order and, under each, every
// active object in sibling order with its graphic (image, raw image, text label), outline, line
// renderer and particles, and a clip around the children of a clipping rectangle.
#pragma once

#include "engine/render/draw_list.h"

namespace engine {
class SceneObject;
}
namespace engine::ui {
class UiSystem;
}

namespace engine::render {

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
    void Walk(SceneObject& object, DrawList& out);
    const SceneObject* _aheadRoot = nullptr;  // set while BuildAhead walks
    double _scale = 1;
    double _height = 0;
};

}  // namespace engine::render
