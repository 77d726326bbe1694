// What every `drawfix` command gets: the data folder, the start of the wall clock when --now was
// given, and the command's own arguments (global options already taken out).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct AppContext {
    std::filesystem::path dataDir;
    std::optional<std::string> now;  // "YYYY-MM-DDTHH:MM:SS", local time, as given on the command line
    std::vector<std::string> args;   // after the command name
    bool verbose = false;            // --verbose: every log line on stderr too, not only warnings and errors
};

// The game's log for a command that runs the game: DATA/logs/drawfix.log gets every line (the
// folder is made if need be), stderr the warnings and errors, or everything with --verbose.
void OpenGameLog(const AppContext& ctx);

// Exit codes shared by the tools: 0 success, 1 a lookup that found nothing, 2 bad input, 3 the
// player's progress could not be written (a full disk): the run's last writes are lost.
inline constexpr int EXIT_OK = 0;
inline constexpr int EXIT_NOT_FOUND = 1;
inline constexpr int EXIT_BAD_INPUT = 2;
inline constexpr int EXIT_NOT_SAVED = 3;

// The command's last flush of the store: EXIT_NOT_SAVED (with the reason on stderr) when it
// failed, else `status`.
int FinalFlush(int status);

// One function per command, each in app/<name>_command.cpp.
int RunPlayCommand(AppContext& ctx);
int RunGalleryCommand(AppContext& ctx);
int RunPrefsCommand(AppContext& ctx);
int RunAnalyticsCommand(AppContext& ctx);
int RunAutoplayCommand(AppContext& ctx);
int RunStagesCommand(AppContext& ctx);
int RunReplayCommand(AppContext& ctx);
int RunNotificationsCommand(AppContext& ctx);
int RunGifCommand(AppContext& ctx);

}  // namespace app
