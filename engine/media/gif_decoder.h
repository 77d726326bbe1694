// GIF decoding: the bytes of a GIF87a/GIF89a file become an animation of 8-bit frames (each a
// rectangle of colour indices with its palette, delay, disposal and transparent index), checked
// against the logical screen and capped in size. GifComposer turns those frames into pictures.
// GIFs reach us from the network, so anything odd is refused with a reason, never guessed at.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/result.h"

namespace engine::media {

// Caps on what one GIF may make us allocate. The defaults let through any promo animation we know
// of and stop a small file from asking for gigabytes.
struct GifLimits {
    int maxSide = 4096;                          // logical screen width or height, pixels
    std::int64_t maxScreenPixels = 2048 * 2048;  // width x height; one RGBA canvas is 4 bytes a pixel
    int maxFrames = 1000;                        // images in the file
    std::size_t maxDecodedBytes = 128u << 20;    // all frames' 8-bit pixels together
};

// What happens to a frame's rectangle before the next frame is drawn.
enum class GifDisposal : std::uint8_t {
    Keep,               // leave it (also what "unspecified" and the reserved values mean)
    RestoreBackground,  // clear it to transparent, as browsers do, not to the background colour
    RestorePrevious,    // put back what was there before the frame was drawn
};

using GifPalette = std::array<std::uint32_t, 256>;  // premultiplied ARGB32; unused entries opaque black

struct GifFrame {
    int left = 0, top = 0, width = 0, height = 0;  // inside the logical screen, top-left origin
    float delaySeconds = 0.1f;                     // time the frame stays up
    GifDisposal disposal = GifDisposal::Keep;
    int transparentIndex = -1;         // -1: every pixel is drawn
    std::uint16_t palette = 0;         // index into GifAnimation::palettes
    std::vector<std::uint8_t> pixels;  // width x height colour indices, rows top first
};

struct GifAnimation {
    int width = 0, height = 0;  // the logical screen, pixels
    // The NETSCAPE2.0 repeat count: 0 loops for ever, n repeats n times; -1 when the file has none
    // (it plays once).
    int loopCount = -1;
    std::vector<GifPalette> palettes;
    std::vector<GifFrame> frames;

    // Bytes held by the frames and palettes.
    std::size_t MemoryBytes() const;
};

// Decodes a whole GIF. The error names what is wrong ("media: GIF frame 3 (20x20 at 90,0) lies
// outside the 100x100 screen"). A file that stops cleanly between records without its trailer
// keeps the frames it has, as browsers show it; one cut inside a frame is refused.
Result<GifAnimation> DecodeGif(std::span<const std::uint8_t> bytes, const GifLimits& limits = {});

// Delays under two hundredths of a second mean "as fast as you like" in files made for browsers,
// which show them at a tenth of a second; we do the same.
float GifDelaySeconds(int hundredths);

}  // namespace engine::media
