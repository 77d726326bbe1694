// `drawfix gif FILE.gif --out DIR`: decodes a GIF as the game would, composes every frame headless
// and writes them as DIR/frame_000.png, frame_001.png ..., one line a frame on stdout with its
// delay. A GIF the game would refuse is refused here with exit 2 and the decoder's reason; exit 3
// when a frame cannot be written.
#include <cairo.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "app/app_context.h"
#include "engine/core/format.h"
#include "engine/media/gif_composer.h"
#include "engine/media/gif_decoder.h"

namespace app {

namespace {

constexpr const char* USAGE = "usage: drawfix gif FILE.gif --out DIR\n";
// A GIF the game downloads is capped well below this; a bigger local file is not one it would show.
constexpr std::uintmax_t MAX_FILE_BYTES = 64u << 20;
// The frames could not be written: the GIF was fine, the output folder was not.
constexpr int EXIT_WRITE_FAILED = 3;

int Bad(const std::string& message) {
    std::fprintf(stderr, "drawfix gif: %s\n", message.c_str());
    return EXIT_BAD_INPUT;
}

bool WritePng(const std::uint32_t* pixels, int width, int height, const std::filesystem::path& file) {
    // Cairo reads the canvas in place: ARGB32 rows of exactly width pixels are its own layout.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(pixels)), CAIRO_FORMAT_ARGB32, width,
        height, width * 4);
    const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS &&
                    cairo_surface_write_to_png(surface, file.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

}  // namespace

int RunGifCommand(AppContext& ctx) {
    std::filesystem::path input, out;
    for (std::size_t i = 0; i < ctx.args.size(); ++i) {
        const std::string& arg = ctx.args[i];
        if (arg == "--out" && i + 1 < ctx.args.size()) {
            out = ctx.args[++i];
        } else if (arg.rfind("--", 0) == 0 || !input.empty()) {
            std::fputs(USAGE, stderr);
            return Bad(engine::Format("unexpected argument '{}'", arg));
        } else {
            input = arg;
        }
    }
    if (input.empty() || out.empty()) {
        std::fputs(USAGE, stderr);
        return EXIT_BAD_INPUT;
    }

    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(input, ec);
    if (ec) return Bad(engine::Format("{}: cannot read it ({})", input.string(), ec.message()));
    if (size > MAX_FILE_BYTES)
        return Bad(engine::Format("{}: {} bytes is more than a GIF we show ({})", input.string(), size,
                                  MAX_FILE_BYTES));
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    std::ifstream file(input, std::ios::binary);
    if (!file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        return Bad(engine::Format("{}: cannot read it", input.string()));

    engine::Result<engine::media::GifAnimation> gif = engine::media::DecodeGif(bytes);
    if (!gif) return Bad(engine::Format("{}: {}", input.string(), gif.error()));

    std::filesystem::create_directories(out, ec);
    if (ec) return Bad(engine::Format("{}: cannot create the folder ({})", out.string(), ec.message()));

    auto animation = std::make_shared<const engine::media::GifAnimation>(std::move(gif).value());
    engine::media::GifComposer composer(animation);
    std::printf("%s: %dx%d, %d frames, loop count %d\n", input.string().c_str(), composer.Width(),
                composer.Height(), composer.FrameCount(), animation->loopCount);
    for (int i = 0; i < composer.FrameCount(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%03d.png", i);
        const std::filesystem::path file = out / name;
        if (!WritePng(composer.Compose(i), composer.Width(), composer.Height(), file)) {
            std::fprintf(stderr, "drawfix gif: cannot write %s\n", file.string().c_str());
            return EXIT_WRITE_FAILED;
        }
        std::printf("%s\t%.2f s\n", name, animation->frames[static_cast<std::size_t>(i)].delaySeconds);
    }
    return EXIT_OK;
}

}  // namespace app
