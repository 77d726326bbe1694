// `drawfix gallery --out FILE.png [--size WxH]`: renders the gallery scene headless on the fixed step
// and writes the still that shows every widget mid-way (1080x1920 unless --size says otherwise).
#include <cstdio>
#include <string>
#include <string_view>

#include "app/app_context.h"
#include "app/shell/gallery_scene.h"
#include "app/shell/runtime.h"
#include "app/shell/window_size.h"

namespace app {

int RunGalleryCommand(AppContext& ctx) {
    std::string out;
    int width = 1080, height = 1920;
    for (std::size_t i = 0; i < ctx.args.size(); ++i) {
        const std::string_view arg = ctx.args[i];
        if ((arg == "--out" || arg == "--size") && i + 1 < ctx.args.size()) {
            const std::string& value = ctx.args[++i];
            if (arg == "--out") {
                out = value;
            } else if (!shell::ParseWindowSize(value, width, height)) {
                std::fprintf(stderr, "drawfix gallery: --size wants WIDTHxHEIGHT, got '%s'\n", value.c_str());
                return EXIT_BAD_INPUT;
            }
        } else {
            std::fprintf(stderr,
                         "drawfix gallery: unknown or incomplete argument '%s'\nusage: drawfix gallery --out "
                         "FILE.png [--size WxH]\n",
                         std::string(arg).c_str());
            return EXIT_BAD_INPUT;
        }
    }
    if (out.empty()) {
        std::fprintf(stderr, "usage: drawfix gallery --out FILE.png [--size WxH]\n");
        return EXIT_BAD_INPUT;
    }
    auto runtime = shell::Runtime::Create(
        {.width = width, .height = height, .realTime = false, .dataDir = ctx.dataDir, .openPrefs = false});
    if (!runtime.ok()) {
        std::fprintf(stderr, "drawfix gallery: %s\n", runtime.error().c_str());
        return EXIT_BAD_INPUT;
    }
    shell::Runtime& rt = *runtime.value();
    shell::RegisterGalleryScene(rt.GetEngine());
    rt.GetEngine().LoadScene(shell::GALLERY_SCENE);
    rt.GetEngine().StepFrames(2);
    shell::PressGalleryButton(rt.GetEngine());
    rt.GetEngine().StepFrames(shell::GALLERY_STILL_FRAME - 2);
    const engine::render::Texture still = rt.Render().GetRenderer().Capture();
    if (!still.SavePng(out)) {
        std::fprintf(stderr, "drawfix gallery: cannot write '%s'\n", out.c_str());
        return EXIT_BAD_INPUT;
    }
    std::printf("%s\n", out.c_str());
    return EXIT_OK;
}

}  // namespace app
