// A picture the renderer can paint: a Cairo ARGB image surface, or an SVG document that is
// rasterised once per drawn size and kept. Cheap to copy: copies share the pixels, which go when
// the last holder lets go. Main thread only.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace engine::render {

class ContentMap;

// How a scaled or rotated blit samples its source. Cairo's own default costs over 100 frame copies
// for a full-screen scale, so every texture names one of these two explicitly.
enum class Filter { Fast, Bilinear };

// What a blit shows outside the texture's 0..1 rectangle (a scrolling bar texture repeats).
enum class Wrap { Clamp, Repeat };

class Texture {
public:
    Texture() = default;  // empty: IsValid() is false, draws nothing

    // Loads a .png or .svg file. On failure: an empty texture and a "render: ..." log line.
    static Texture Load(const std::filesystem::path& file);
    // Decodes PNG or SVG bytes; name is used in log lines only (typically the resource path).
    static Texture LoadPngData(std::span<const std::byte> bytes, std::string_view name);
    static Texture LoadSvgData(std::span<const std::byte> bytes, std::string_view name);
    // A blank, fully transparent raster of width x height pixels (screen captures, GIF frames).
    static Texture Create(int width, int height);
    // Takes over a Cairo image surface (one reference); an invalid surface gives an empty texture.
    static Texture Adopt(cairo_surface_t* surface, std::string_view name);

    // Drops this holder's share of the pixels; the texture reads as empty afterwards.
    void Unload() { _data.reset(); }
    bool IsValid() const { return _data != nullptr; }
    bool IsVector() const;

    // Natural size in pixels (an SVG's intrinsic size); 0 x 0 when empty.
    int Width() const;
    int Height() const;
    const std::string& Name() const;

    Filter filter() const;
    void SetFilter(Filter filter);
    Wrap wrap() const;
    void SetWrap(Wrap wrap);

    // The raster to paint at width x height device pixels. A raster texture answers its own
    // surface whatever the size (the blit scales it); an SVG answers a raster of exactly that size,
    // made on the first request and kept (the few most recent sizes), so ask for it when a picture
    // is shown, not every frame for a new size. nullptr when empty.
    cairo_surface_t* SurfaceForSize(int width, int height) const;
    // Like SurfaceForSize, but an SVG answers a kept raster within a factor of 1.5 of the size
    // when it has one (the blit scales it), so a picture whose size animates (a pulse, a pop) is
    // rasterised once, not every frame.
    cairo_surface_t* SurfaceNear(int width, int height) const;
    // The raster at the natural size; for an SVG, rasterised at its intrinsic size. nullptr when empty.
    cairo_surface_t* Surface() const { return SurfaceForSize(Width(), Height()); }

    // Pixels of a raster texture for writing (premultiplied ARGB32, Stride() bytes per row);
    // nullptr for an SVG or an empty texture. Call MarkChanged() after writing.
    std::uint32_t* MutablePixels();
    int Stride() const;
    void MarkChanged();
    // Grows whenever the pixels change; caches compare it to know when to redraw.
    std::uint64_t Version() const;

    // Where a raster shows anything, scanned on first use and kept. nullptr for an SVG, an empty
    // texture, or a raster whose pixels have been changed (GIF frames, screen captures): those
    // change too often for a scan of every pixel to pay.
    const ContentMap* Content() const;

    // Saves the natural-size raster as PNG; false (and a log line) on failure.
    bool SavePng(const std::filesystem::path& file) const;

    // Identity of the shared pixels, never reused in a process (0 when empty): caches key on
    // it with Version(), so a new texture at a freed address is not mistaken for the old one.
    std::uint64_t Id() const;
    // Identity of the shared pixels: two copies of one texture compare equal.
    bool operator==(const Texture& other) const { return _data == other._data; }

private:
    struct Data;
    explicit Texture(std::shared_ptr<Data> data) : _data(std::move(data)) {}
    std::shared_ptr<Data> _data;
};

}  // namespace engine::render
