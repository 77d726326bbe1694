// `drawfix play [--data-dir DIR] [--window WxH] [--fullscreen]`: the game in a resizable window
// that keeps the portrait aspect; F11 toggles full screen, Esc or closing the window quits.
// `drawfix play --headless [--window WxH] [--frames N] [--shot FRAME:FILE.png]...`: the same without
// a display, on the fixed step, saving what the given frames show (frame 1 is the first).
// `--record FILE.json` keeps the window session for `drawfix replay`; its `--shot FRAME:FILE.png`
// frames are the game scene's, counted as the replay counts them (frame 0 is its first), and
// `end:FILE.png` is the last frame before quitting, which `drawfix replay --shot end:...` matches.
// `--gallery` shows the engine's gallery of widgets live instead of the game.
// The log goes to DATA/logs/drawfix.log; the terminal gets its warnings and errors (--verbose: all).
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "app/app_context.h"
#include "app/shell/play_loop.h"
#include "app/shell/window_size.h"
#include "engine/core/log.h"

namespace app {

namespace {

constexpr const char* USAGE =
    "usage: drawfix play [--data-dir DIR] [--window WxH] [--fullscreen]\n"
    "                    [--record FILE.json [--shot FRAME|end:FILE.png]...]\n"
    "       drawfix play --headless [--window WxH] [--frames N] [--shot FRAME:FILE.png]...\n"
    "       --gallery (either way) shows the engine's gallery of widgets instead of the game\n";

int Bad(const std::string& message) {
    std::fprintf(stderr, "drawfix play: %s\n%s", message.c_str(), USAGE);
    return EXIT_BAD_INPUT;
}

bool ParseCount(std::string_view text, int& out) {
    int v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || v < 1 || v > 10'000'000) return false;
    out = v;
    return true;
}

}  // namespace

int RunPlayCommand(AppContext& ctx) {
    shell::PlayOptions options;
    options.dataDir = ctx.dataDir;
    options.now = ctx.now;
    for (std::size_t i = 0; i < ctx.args.size(); ++i) {
        const std::string_view arg = ctx.args[i];
        const bool hasValue = i + 1 < ctx.args.size();
        if (arg == "--fullscreen") {
            options.fullscreen = true;
        } else if (arg == "--record" && hasValue) {
            options.record = ctx.args[++i];
        } else if (arg == "--gallery") {
            options.gallery = true;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--window" && hasValue) {
            if (!shell::ParseWindowSize(ctx.args[++i], options.width, options.height))
                return Bad("--window wants WIDTHxHEIGHT (16 to 8192 each), got '" + ctx.args[i] + "'");
            options.sizeGiven = true;
        } else if (arg == "--frames" && hasValue) {
            if (!ParseCount(ctx.args[++i], options.frames))
                return Bad("--frames wants a positive count, got '" + ctx.args[i] + "'");
        } else if (arg == "--shot" && hasValue) {
            const std::string& value = ctx.args[++i];
            const std::size_t colon = value.find(':');
            shell::Shot shot;
            const std::string_view at = std::string_view(value).substr(0, colon);
            shot.atEnd = at == "end";
            int frame = 0;
            if (colon == std::string::npos || (!shot.atEnd && !ParseCount(at, frame)) ||
                colon + 1 >= value.size())
                return Bad("--shot wants FRAME:FILE.png, got '" + value + "'");
            shot.frame = static_cast<std::uint64_t>(frame);
            shot.file = value.substr(colon + 1);
            options.shots.push_back(std::move(shot));
        } else {
            return Bad("unknown or incomplete argument '" + std::string(arg) + "'");
        }
    }
    if (options.headless && !options.record.empty())
        return Bad("--record needs a window (replays run headless)");
    if (!options.headless && options.frames > 0) return Bad("--frames needs --headless");
    if (!options.headless && !options.shots.empty() && options.record.empty())
        return Bad("--shot needs --headless, or --record in a window");
    for (const shell::Shot& s : options.shots)
        if (options.headless && s.atEnd)
            return Bad("--shot end: is for a recorded window session; give a frame number");
    OpenGameLog(ctx);
    const int status = options.headless ? shell::RunHeadless(options) : shell::RunWindowed(options);
    engine::Log::CloseFile();
    return status;
}

}  // namespace app
