// `drawfix COMMAND [--data-dir DIR] [--now YYYY-MM-DDTHH:MM:SS] [--verbose] ...`: the game and its tools.
// Global options may stand anywhere on the line; the rest goes to the command.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "app/app_context.h"

namespace {

// One row of the command table: the word typed on the command line, the handler that gets the
// parsed context and whose result becomes the exit status, and the usage text.
struct Command {
    const char* name;
    int (*run)(app::AppContext&);
    const char* summary;
    bool hasClock;  // --now means something to it
};

// Both the dispatch in main and the usage listing walk this table, so a new command needs only a
// row here. Set hasClock only for a handler that reads ctx.now, since main refuses --now for the
// others.
const Command COMMANDS[] = {
    {"play", app::RunPlayCommand, "play in a window (or --headless, with --shot FRAME:FILE.png)", true},
    {"gallery", app::RunGalleryCommand,
     "the engine's samples: a still (--out FILE.png) or live (--window); --list names them", false},
    {"prefs", app::RunPrefsCommand, "read and write the preferences store", false},
    {"analytics", app::RunAnalyticsCommand, "counts of the analytics events written to the data folder",
     true},
    {"autoplay", app::RunAutoplayCommand, "play levels headless with real pointer strokes (--levels N)",
     true},
    {"stages", app::RunStagesCommand, "list, validate, preview or sheet the stage catalogue", false},
    {"notifications", app::RunNotificationsCommand, "list (or clear) the pending return reminders", false},
    {"replay", app::RunReplayCommand, "play a recorded session again (FILE.json [--shot FRAME:FILE.png])",
     true},
    {"gif", app::RunGifCommand, "decode a GIF as the game does and write its frames (FILE.gif --out DIR)",
     false},
};

// An empty variable counts as unset, so XDG_DATA_HOME="" falls through to HOME; with HOME=/home/u
// the result is /home/u/.local/share/drawfix. The folder is only named here, not created.
std::filesystem::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "drawfix";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "drawfix";
    return std::filesystem::current_path() / "drawfix-data";
}

void PrintUsage(std::FILE* out) {
    std::fprintf(out,
                 "usage: drawfix COMMAND [--data-dir DIR] [--now YYYY-MM-DDTHH:MM:SS] [--verbose] [ARGS]\n"
                 "  the log goes to DIR/logs/drawfix.log; stderr shows its warnings and errors, or\n"
                 "  every line with --verbose\n\ncommands:\n");
    // The name column is 14 wide and "notifications" takes 13; a name longer than 14 would push
    // its summary out of line.
    for (const Command& c : COMMANDS) std::fprintf(out, "  %-14s %s\n", c.name, c.summary);
}

}  // namespace

int main(int argc, char** argv) {
    app::AppContext ctx;
    ctx.dataDir = DefaultDataDir();
    std::string command;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--data-dir" || arg == "--now") {
            // Checked before ++i, because argv[argc] is a null pointer and must not be read as a
            // value.
            if (i + 1 >= argc) {
                std::fprintf(stderr, "drawfix: %s needs a value\n", argv[i]);
                return app::EXIT_BAD_INPUT;
            }
            if (arg == "--data-dir")
                ctx.dataDir = argv[++i];
            else
                ctx.now = argv[++i];
        } else if (arg == "--verbose") {
            ctx.verbose = true;
        } else if (command.empty() && (arg == "-h" || arg == "--help")) {
            PrintUsage(stdout);
            return app::EXIT_OK;
        } else if (command.empty()) {
            command = arg;
        } else {
            ctx.args.emplace_back(arg);
        }
    }
    // Only a line without a command word gets the default: `drawfix --verbose` plays, but `drawfix
    // --headless` takes --headless as the command and fails as unknown.
    if (command.empty()) command = "play";
    for (const Command& c : COMMANDS) {
        if (command != c.name) continue;
        // Accepting it silently would let a caller believe the clock was set.
        if (ctx.now && !c.hasClock) {
            std::fprintf(stderr, "drawfix: '%s' has no clock, so --now means nothing to it\n", c.name);
            return app::EXIT_BAD_INPUT;
        }
        // The handler runs only after the whole line is parsed, so a --data-dir behind the command
        // still counts.
        return c.run(ctx);
    }
    std::fprintf(stderr, "drawfix: unknown command '%s'\n\n", command.c_str());
    PrintUsage(stderr);
    return app::EXIT_BAD_INPUT;
}
