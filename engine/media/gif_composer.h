// GifComposer: draws the frames of a decoded GIF, in order, onto one canvas the size of its
// logical screen, applying each frame's transparency and disposal, and hands back that canvas.
// Stepping to the next frame costs one frame's rectangle; going back starts again from frame 0.
// The canvas and its save buffer are allocated once, so playing never allocates.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/media/gif_decoder.h"

namespace engine::media {

class GifComposer {
public:
    explicit GifComposer(std::shared_ptr<const GifAnimation> animation);

    // The picture after frame `frame` (0 <= frame < frame count): Width() x Height() premultiplied
    // ARGB32 pixels, rows top first, Width() pixels a row. Valid until the next Compose call.
    const std::uint32_t* Compose(int frame);

    int Width() const { return _animation->width; }
    int Height() const { return _animation->height; }
    int FrameCount() const { return static_cast<int>(_animation->frames.size()); }
    // The frame the canvas shows; -1 before the first Compose.
    int CurrentFrame() const { return _current; }
    const GifAnimation& Animation() const { return *_animation; }

private:
    void Restart();
    void Draw(const GifFrame& frame);
    void Dispose(const GifFrame& frame);

    std::shared_ptr<const GifAnimation> _animation;
    std::vector<std::uint32_t> _canvas;
    std::vector<std::uint32_t> _saved;  // the rectangle under the current frame, for RestorePrevious
    int _current = -1;
};

}  // namespace engine::media
