// What one frame shows, in draw order: boxes with pictures, colours and text, ink layers,
// particles, and clips around their children. The UI walk fills it each frame (reusing its
// storage); the renderer compares it with the last frame's and redraws only what changed.
// Pointers and views in an item are valid for the frame being drawn only.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/render/blit.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/text_layout.h"
#include "engine/render/texture.h"
#include "engine/ui/color.h"

namespace engine::render {

struct DrawItem {
    // What each kind does is its line in the table of draw_kinds.h; the walk makes an object's
    // items in this order.
    enum class Kind : std::uint8_t { Box, Text, Ink, Particles, PushClip, PopClip };
    static constexpr std::size_t KIND_COUNT = static_cast<std::size_t>(Kind::PopClip) + 1;

    Kind kind = Kind::Box;
    std::uint64_t id = 0;  // stable for one object across frames (its handle slot, or a hash)
    // Box, Text, PushClip: maps the box (origin at its top-left, y down, canvas units) to device
    // pixels. Ink and Particles: maps world space (canvas units, y up) to device pixels.
    cairo_matrix_t transform{1, 0, 0, 1, 0, 0};
    float width = 0, height = 0;
    ui::Color color = ui::Color::White();

    // Box: a picture (or a plain colour when texture is null), rounded corners when no picture.
    const Texture* texture = nullptr;
    UvRect uv;
    const Material* material = nullptr;
    float cornerRadius = 0;

    // Box and Text: an outline drawn under the graphic at four offsets, canvas units.
    bool outline = false;
    ui::Color outlineColor = ui::Color::Black();
    float outlineX = 2, outlineY = 2;

    // Text
    std::string_view text;
    TextStyle style;

    // Ink and Particles
    LineRenderer* line = nullptr;
    const ParticleSystem* particles = nullptr;
};

class DrawList {
public:
    void Clear() { _items.clear(); }
    DrawItem& Add(DrawItem item) {
        _items.push_back(item);
        return _items.back();
    }
    const std::vector<DrawItem>& Items() const { return _items; }
    std::size_t Size() const { return _items.size(); }

private:
    std::vector<DrawItem> _items;
};

}  // namespace engine::render
