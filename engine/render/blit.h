// Painting a texture into a box with an explicit filter. Cairo's default filter costs over 100
// frame copies for a full-screen scale; bilinear about 6 and fast about 3, so every scaled or
// rotated paint in the engine comes through here.
#pragma once

#include <cairo.h>

#include "engine/render/texture.h"
#include "engine/ui/color.h"

namespace engine::render {

// Part of a texture in 0..1 texture units, y from the bottom (a scrolling bar moves x).
struct UvRect {
    float x = 0, y = 0, width = 1, height = 1;
    bool operator==(const UvRect&) const = default;
};

struct BlitParams {
    double width = 0, height = 0;  // the box in the current user space, from its top-left corner
    UvRect uv;
    double alpha = 1;
    Filter filter = Filter::Bilinear;
    Wrap wrap = Wrap::Clamp;
};

// Paints source (an ARGB image surface) stretched over the box, through the current transform.
void Blit(cairo_t* cr, cairo_surface_t* source, const BlitParams& params);

// Paints a texture over the box at the size the current transform gives it: an SVG comes from
// its raster for that device size, a raster is scaled. The texture's own filter and wrap apply.
void BlitTexture(cairo_t* cr, const Texture& texture, double width, double height, double alpha = 1,
                 UvRect uv = {});

// A copy of source with every pixel multiplied by the colour's rgb (alpha is left to the blit);
// what a tinted UI image shows. The caller keeps the result until the tint or the source changes.
cairo_surface_t* CreateTinted(cairo_surface_t* source, ui::Color tint);

// Device pixels that a box of width x height covers under the current transform (at least 1).
void DeviceSizeOf(cairo_t* cr, double width, double height, int& deviceWidth, int& deviceHeight);
// The same under matrix m, for a box whose transform is known without a context.
void DeviceSizeUnder(const cairo_matrix_t& m, double width, double height, int& deviceWidth,
                     int& deviceHeight);

}  // namespace engine::render
