// Feeds arbitrary bytes to the GIF decoder and composes every frame it accepts: it must answer with
// an animation or a reason, never crash, hang or allocate past its caps, and what it accepts must
// lie inside its logical screen.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

#include "engine/media/gif_composer.h"
#include "engine/media/gif_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace engine::media;
    GifLimits limits;  // smaller than the game's, so each input stays quick
    limits.maxSide = 1024;
    limits.maxScreenPixels = 512 * 512;
    limits.maxFrames = 64;
    limits.maxDecodedBytes = 4u << 20;
    engine::Result<GifAnimation> gif = DecodeGif(std::span<const std::uint8_t>(data, size), limits);
    if (!gif) return 0;
    if (gif->frames.empty() || gif->width <= 0 || gif->height <= 0) std::abort();
    for (const GifFrame& f : gif->frames) {
        if (f.left < 0 || f.top < 0 || f.width <= 0 || f.height <= 0 || f.left + f.width > gif->width ||
            f.top + f.height > gif->height ||
            f.pixels.size() != static_cast<std::size_t>(f.width) * f.height ||
            f.palette >= gif->palettes.size())
            std::abort();
    }
    auto animation = std::make_shared<const GifAnimation>(std::move(gif).value());
    GifComposer composer(animation);
    std::uint32_t sum = 0;
    for (int i = 0; i < composer.FrameCount(); ++i) sum += composer.Compose(i)[0];
    sum += composer.Compose(0)[0];  // going back starts again
    return static_cast<int>(sum & 0);
}
