// `drawfix gallery [--scene NAME] --out FILE.png [--size WxH]`: renders a sample of the gallery
// headless on the fixed step and writes its still, which catches what moves mid-way (1080x1920
// unless --size says otherwise). Without --scene the sample is "all", every widget on one screen.
// `drawfix gallery [--scene NAME] --window [--size WxH]`: the sample live in a window, moving; Esc
// or closing the window quits. `drawfix gallery --list`: the samples, one a line, with what each shows.
#include <cstdio>
#include <string>
#include <string_view>

#include "app/app_context.h"
#include "app/shell/gallery_scene.h"
#include "app/shell/play_loop.h"
#include "app/shell/runtime.h"
#include "app/shell/shot_writer.h"
#include "app/shell/window_size.h"
#include "engine/core/log.h"

namespace app {

namespace {

constexpr const char* USAGE =
    "usage: drawfix gallery [--scene NAME] --out FILE.png [--size WxH]\n"
    "       drawfix gallery [--scene NAME] --window [--size WxH]\n"
    "       drawfix gallery --list\n";

int Bad(const std::string& message) {
    std::fprintf(stderr, "drawfix gallery: %s\n%s", message.c_str(), USAGE);
    return EXIT_BAD_INPUT;
}

struct GalleryOptions {
    std::string out;
    std::string scene;
    bool list = false;
    bool window = false;
    bool sizeGiven = false;
    int width = 1080, height = 1920;
};

// The command line, or a message (and usage) on stderr and false.
bool ParseGalleryOptions(const std::vector<std::string>& args, GalleryOptions& o) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--list") {
            o.list = true;
        } else if (arg == "--window") {
            o.window = true;
        } else if (arg == "--out" && hasValue) {
            o.out = args[++i];
        } else if (arg == "--scene" && hasValue) {
            o.scene = args[++i];
        } else if (arg == "--size" && hasValue) {
            const std::string& value = args[++i];
            if (!shell::ParseWindowSize(value, o.width, o.height)) {
                std::fprintf(stderr, "drawfix gallery: --size wants WIDTHxHEIGHT, got '%s'\n", value.c_str());
                return false;
            }
            o.sizeGiven = true;
        } else {
            Bad("unknown or incomplete argument '" + std::string(arg) + "'");
            return false;
        }
    }
    if (o.list || (!o.out.empty() != o.window)) return true;
    std::fprintf(stderr, o.window ? "drawfix gallery: --out or --window, not both\n%s" : "%s", USAGE);
    return false;
}

int ListSamples() {
    for (const shell::GallerySample& s : shell::GallerySamples()) std::printf("%-10s %s\n", s.name, s.shows);
    return EXIT_OK;
}

int ShowInWindow(AppContext& ctx, const GalleryOptions& o) {
    shell::PlayOptions play;
    play.dataDir = ctx.dataDir;
    play.gallery = true;
    play.galleryScene = o.scene;
    if (o.sizeGiven) {
        play.width = o.width;
        play.height = o.height;
        play.sizeGiven = true;
    }
    OpenGameLog(ctx);
    const int status = shell::RunWindowed(play);
    engine::Log::CloseFile();
    return status;
}

int WriteStill(AppContext& ctx, const GalleryOptions& o, const shell::GallerySample& sample) {
    auto runtime = shell::Runtime::Create({.width = o.width,
                                           .height = o.height,
                                           .realTime = false,
                                           .dataDir = ctx.dataDir,
                                           .openPrefs = false});
    if (!runtime.ok()) {
        std::fprintf(stderr, "drawfix gallery: %s\n", runtime.error().c_str());
        return EXIT_BAD_INPUT;
    }
    shell::Runtime& rt = *runtime.value();
    shell::ShowGallerySample(rt.GetEngine(), sample);
    shell::StepToStill(rt.GetEngine(), sample);
    if (!shell::SaveFrame(rt.Render(), o.out)) {
        std::fprintf(stderr, "drawfix gallery: cannot write '%s'\n", o.out.c_str());
        return EXIT_BAD_INPUT;
    }
    std::printf("%s\n", o.out.c_str());
    return EXIT_OK;
}

}  // namespace

int RunGalleryCommand(AppContext& ctx) {
    GalleryOptions o;
    if (!ParseGalleryOptions(ctx.args, o)) return EXIT_BAD_INPUT;
    if (o.list) return ListSamples();
    const shell::GallerySample* sample = shell::FindGallerySample(o.scene);
    if (!sample) return Bad("no sample '" + o.scene + "' (drawfix gallery --list names them)");
    return o.window ? ShowInWindow(ctx, o) : WriteStill(ctx, o, *sample);
}

}  // namespace app
