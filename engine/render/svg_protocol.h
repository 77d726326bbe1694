// What the game and its SVG worker (svg_raster.cpp, svg_worker_main.cpp) say to each other over
// a local socket: fixed-size little headers in the host's own byte order (both ends are the same
// build), each followed by its bytes.
#pragma once

#include <cstdint>

namespace engine::render::svg {

enum class Op : std::uint32_t { Measure = 1, Render = 2 };

struct Request {
    Op op;
    std::int32_t width = 0, height = 0;  // Render: the raster's size in pixels
    std::uint64_t key = 0;               // the document's name in the worker's cache
    std::uint64_t bytes = 0;             // the document follows, this many bytes
    double svgWidth = 0, svgHeight = 0;  // Render: the size the document is stretched from
};

struct Reply {
    std::uint32_t ok = 0;
    std::uint32_t hasViewBox = 0;
    std::uint32_t errorBytes = 0;  // the error text follows, then (Render) width*height*4 pixel bytes
    std::uint32_t pad = 0;
    double width = 0, height = 0;
    double viewBoxWidth = 0, viewBoxHeight = 0;
};

// Documents past this size are refused by both ends; the largest picture we ship is 160 KiB.
constexpr std::uint64_t MAX_DOCUMENT_BYTES = 64u << 20;
// Rasters are at most this many pixels a side (Texture clamps to it).
constexpr std::int32_t MAX_SIDE = 16384;

}  // namespace engine::render::svg
