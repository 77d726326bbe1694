/*
 * Builds a requested frame of a palette-indexed animation on one canvas of 32-bit pixels. Compose
 * steps forward from the frame last drawn, undoing each by its disposal before drawing the next,
 * and starts over for an earlier one. The pointer it returns is to that same canvas, so a later
 * Compose can change the pixels behind it.
 */
#include "engine/media/gif_composer.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace engine::media {

GifComposer::GifComposer(std::shared_ptr<const GifAnimation> animation) : _animation(std::move(animation)) {
    assert(_animation && "GifComposer needs a decoded animation");
    const std::size_t pixels =
        static_cast<std::size_t>(_animation->width) * static_cast<std::size_t>(_animation->height);
    _canvas.assign(pixels, 0u);
    bool anyRestorePrevious = false;
    for (const GifFrame& f : _animation->frames)
        anyRestorePrevious |= f.disposal == GifDisposal::RestorePrevious;
    // Draw writes to _saved only for frames with this disposal, so other animations do without the
    // second buffer.
    if (anyRestorePrevious) _saved.assign(pixels, 0u);
}

const std::uint32_t* GifComposer::Compose(int frame) {
    assert(frame >= 0 && frame < FrameCount() && "GifComposer::Compose: frame index out of range");
    // Frames build on one another, so going from 5 back to 3 clears the canvas and draws 0 to 3
    // again; asking for the current frame draws nothing.
    if (frame < _current) Restart();
    while (_current < frame) {
        // Disposal waits until the next frame is due, so the returned canvas still shows the
        // current one.
        if (_current >= 0) Dispose(_animation->frames[static_cast<std::size_t>(_current)]);
        ++_current;
        Draw(_animation->frames[static_cast<std::size_t>(_current)]);
    }
    return _canvas.data();
}

void GifComposer::Restart() {
    std::fill(_canvas.begin(), _canvas.end(), 0u);
    _current = -1;
}

void GifComposer::Draw(const GifFrame& frame) {
    const int stride = _animation->width;
    const GifPalette& palette = _animation->palettes[frame.palette];
    // Must come before drawing; only the frame's own rectangle is kept, which is all that Dispose
    // copies back.
    if (frame.disposal == GifDisposal::RestorePrevious) {
        for (int y = 0; y < frame.height; ++y) {
            const std::size_t at = static_cast<std::size_t>(frame.top + y) * stride + frame.left;
            std::memcpy(&_saved[at], &_canvas[at],
                        static_cast<std::size_t>(frame.width) * sizeof(std::uint32_t));
        }
    }
    const std::uint8_t* src = frame.pixels.data();
    for (int y = 0; y < frame.height; ++y, src += frame.width) {
        std::uint32_t* dst = &_canvas[static_cast<std::size_t>(frame.top + y) * stride + frame.left];
        if (frame.transparentIndex < 0) {
            for (int x = 0; x < frame.width; ++x) dst[x] = palette[src[x]];
        } else {
            const std::uint8_t clear = static_cast<std::uint8_t>(frame.transparentIndex);
            for (int x = 0; x < frame.width; ++x)
                if (src[x] != clear) dst[x] = palette[src[x]];
        }
    }
}

void GifComposer::Dispose(const GifFrame& frame) {
    if (frame.disposal == GifDisposal::Keep) return;
    const int stride = _animation->width;
    for (int y = 0; y < frame.height; ++y) {
        const std::size_t at = static_cast<std::size_t>(frame.top + y) * stride + frame.left;
        if (frame.disposal == GifDisposal::RestoreBackground) {
            // Clears to 0, as Restart does, not to a palette colour.
            std::fill_n(&_canvas[at], frame.width, 0u);
        } else {
            std::memcpy(&_canvas[at], &_saved[at],
                        static_cast<std::size_t>(frame.width) * sizeof(std::uint32_t));
        }
    }
}

}  // namespace engine::media
