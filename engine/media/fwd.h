// Forward declarations of engine/media.
#pragma once

namespace engine::media {
struct GifLimits;
struct GifFrame;
struct GifAnimation;
class GifComposer;
}  // namespace engine::media
