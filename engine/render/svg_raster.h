// SVG pictures are parsed and rasterised by librsvg in a worker process of their own
// (drawfix-svg, beside the executable), never in the game's: librsvg and what it pulls in
// (libxml2, gio, gdk-pixbuf, ICU) take about 8 MiB of resident memory once loaded, and cannot be
// unloaded again, while the game needs them only for the moments a picture is first shown. The
// worker quits after a short idle spell and is started again by the next request; each request
// carries the document's bytes, so nothing is lost when it has gone. The pixels are the ones
// librsvg would draw here: the worker renders with the same calls into a surface of the same
// format, and they are copied in unchanged.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace engine::render::svg {

struct Measured {
    bool ok = false;
    std::string error;             // why the document could not be read, when !ok
    double width = 0, height = 0;  // intrinsic size in pixels; 0 x 0 without one
    bool hasViewBox = false;       // beside a viewBox's size when only that is given
    double viewBoxWidth = 0, viewBoxHeight = 0;
};

// Parses the document and answers its size. `key` names the document for the worker's cache of
// parsed documents (a texture's id): a Render of the same key that follows parses nothing again.
Measured Measure(std::uint64_t key, std::span<const std::byte> bytes);

// Renders the document, stretched from its size (width x height, as measured) to the whole of
// `surface` (ARGB32, the size asked for). Empty on success, else what went wrong; the surface
// then holds whatever was drawn.
std::string Render(std::uint64_t key, std::span<const std::byte> bytes, double width, double height,
                   cairo_surface_t* surface);

// Starts the worker now, so that its libraries load while the caller does other work (the
// window opening) instead of at the first picture.
void StartWorker();

}  // namespace engine::render::svg
