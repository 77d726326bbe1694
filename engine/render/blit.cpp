#include "engine/render/blit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace engine::render {

void Blit(cairo_t* cr, cairo_surface_t* source, const BlitParams& params) {
    if (!source || params.width <= 0 || params.height <= 0 || params.alpha <= 0) return;
    if (params.uv.width == 0 || params.uv.height == 0) return;
    const double texW = cairo_image_surface_get_width(source);
    const double texH = cairo_image_surface_get_height(source);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(source);
    // Box point (bx, by) shows texture pixel (u0 + bx * du, v0 + by * dv); uv y counts from the bottom.
    cairo_matrix_t m;
    cairo_matrix_init(&m, params.uv.width * texW / params.width, 0, 0,
                      params.uv.height * texH / params.height, params.uv.x * texW,
                      (1.0 - params.uv.y - params.uv.height) * texH);
    cairo_pattern_set_matrix(pattern, &m);
    cairo_pattern_set_filter(pattern,
                             params.filter == Filter::Fast ? CAIRO_FILTER_FAST : CAIRO_FILTER_BILINEAR);
    cairo_matrix_t user;
    cairo_get_matrix(cr, &user);
    const bool turned = user.xy != 0 || user.yx != 0;
    const bool whole = params.uv == UvRect{} && params.wrap == Wrap::Clamp;
    cairo_save(cr);
    if (turned && whole) {
        // A turned picture: painting the unbounded pattern lets pixman fetch the transformed
        // source straight into the frame; filling a turned rectangle instead builds an
        // antialiased mask first and composites through it, several times the cost. The
        // picture's own edge pixels give the antialiasing.
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_NONE);
        cairo_set_source(cr, pattern);
        if (params.alpha >= 1)
            cairo_paint(cr);
        else
            cairo_paint_with_alpha(cr, params.alpha);
    } else {
        cairo_pattern_set_extend(pattern,
                                 params.wrap == Wrap::Repeat ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
        cairo_set_source(cr, pattern);
        cairo_rectangle(cr, 0, 0, params.width, params.height);
        if (params.alpha >= 1) {
            cairo_fill(cr);
        } else {
            cairo_clip(cr);
            cairo_paint_with_alpha(cr, params.alpha);
        }
    }
    cairo_restore(cr);
    cairo_pattern_destroy(pattern);
}

void DeviceSizeOf(cairo_t* cr, double width, double height, int& deviceWidth, int& deviceHeight) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    DeviceSizeUnder(m, width, height, deviceWidth, deviceHeight);
}

void DeviceSizeUnder(const cairo_matrix_t& m, double width, double height, int& deviceWidth,
                     int& deviceHeight) {
    // Lengths of the box's two edges in device space (rotation keeps them).
    const double w = std::hypot(m.xx * width, m.yx * width);
    const double h = std::hypot(m.xy * height, m.yy * height);
    deviceWidth = std::max(1, static_cast<int>(std::lround(w)));
    deviceHeight = std::max(1, static_cast<int>(std::lround(h)));
}

void BlitTexture(cairo_t* cr, const Texture& texture, double width, double height, double alpha, UvRect uv) {
    if (!texture.IsValid()) return;
    cairo_surface_t* surface;
    if (texture.IsVector()) {
        int dw = 0, dh = 0;
        DeviceSizeOf(cr, width * uv.width, height * uv.height, dw, dh);
        // Rasterise the whole picture at the size it shows, so a cropped uv still lines up.
        dw = static_cast<int>(std::lround(dw / std::max(1e-6f, std::fabs(uv.width))));
        dh = static_cast<int>(std::lround(dh / std::max(1e-6f, std::fabs(uv.height))));
        surface = texture.SurfaceNear(dw, dh);
    } else {
        surface = texture.Surface();
    }
    Blit(cr, surface,
         BlitParams{.width = width,
                    .height = height,
                    .uv = uv,
                    .alpha = alpha,
                    .filter = texture.filter(),
                    .wrap = texture.wrap()});
}

cairo_surface_t* CreateTinted(cairo_surface_t* source, ui::Color tint) {
    const int w = cairo_image_surface_get_width(source);
    const int h = cairo_image_surface_get_height(source);
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_surface_flush(source);
    const unsigned char* src = cairo_image_surface_get_data(source);
    unsigned char* dst = cairo_image_surface_get_data(out);
    const int srcStride = cairo_image_surface_get_stride(source);
    const int dstStride = cairo_image_surface_get_stride(out);
    const auto factor = [](float c) {
        return static_cast<std::uint32_t>(std::clamp(c, 0.0f, 1.0f) * 256.0f);
    };
    const std::uint32_t fr = factor(tint.r), fg = factor(tint.g), fb = factor(tint.b);
    for (int y = 0; y < h; ++y) {
        const auto* s = reinterpret_cast<const std::uint32_t*>(src + y * srcStride);
        auto* d = reinterpret_cast<std::uint32_t*>(dst + y * dstStride);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = s[x];
            // Premultiplied channels times a factor stay premultiplied.
            const std::uint32_t r = (((p >> 16) & 0xff) * fr) >> 8;
            const std::uint32_t g = (((p >> 8) & 0xff) * fg) >> 8;
            const std::uint32_t b = ((p & 0xff) * fb) >> 8;
            d[x] = (p & 0xff000000u) | (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(out);
    return out;
}

}  // namespace engine::render
