// `drawfix notifications [list|clear]`: the pending return reminders that the desktop schedule keeps
// in the data folder, one a line: fire time (local), title and body, tab-separated. The game fills
// the schedule when it loses focus and clears it when it gains or loses focus.
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/app_context.h"
#include "game/settings/local_notification_manager.h"
#include "game/settings/local_notification_schedule.h"

namespace app {

int RunNotificationsCommand(AppContext& ctx) {
    const std::string verb = ctx.args.empty() ? "list" : ctx.args[0];
    if (ctx.args.size() > 1 || (verb != "list" && verb != "clear")) {
        std::fprintf(stderr, "usage: drawfix notifications [list|clear]\n");
        return EXIT_BAD_INPUT;
    }
    const std::filesystem::path file = game::settings::FileNotificationSchedule::PathIn(ctx.dataDir);
    std::error_code ec;
    if (verb == "clear") {
        if (std::filesystem::exists(file, ec)) game::settings::FileNotificationSchedule(file).ClearAll();
        return EXIT_OK;
    }
    if (!std::filesystem::exists(file, ec)) return EXIT_OK;  // nothing scheduled yet
    auto pending = game::settings::FileNotificationSchedule::Read(file);
    if (!pending.ok()) {
        std::fprintf(stderr, "drawfix notifications: %s\n", pending.error().c_str());
        return EXIT_BAD_INPUT;
    }
    for (const auto& n : pending.value()) {
        std::printf("%s\t%s\t%s\n",
                    game::settings::LocalNotificationManager::FormatFireTime(n.fireTime).c_str(),
                    n.title.c_str(), n.body.c_str());
    }
    return EXIT_OK;
}

}  // namespace app
