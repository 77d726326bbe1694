// `drawfix analytics summary [--service S]`: what the desktop analytics clients wrote to
// DATA/analytics/<service>.jsonl, as counts per event, one line each, sorted:
//   SERVICE<TAB>EVENT<TAB>COUNT
// S is umeng, tenjin or gameanalytics (all three when not given). A service that wrote nothing has
// no lines. Lines of a file that do not parse are skipped and named on stderr. Exit 2 on bad
// arguments.
//
// `drawfix analytics sdk-session [--seconds S]` is the tester's way to try the SDK's start-up
// without the game: a headless run that boots the SDK as a game start does (handshake, enterGame,
// login days, online parameters, ad preloads) and runs S seconds (default 5), on the wall clock of
// --now when given.
#include <charconv>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_context.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/wall_clock.h"
#include "engine/platform/android_bridge.h"
#include "engine/prefs/prefs_store.h"
#include "game/sdk/desktop/desktop_sdk.h"
#include "game/sdk/desktop/jsonl_analytics_sink.h"
#include "game/sdk/korvo_sdk_adapter.h"
#include "game/sdk/kv_tools.h"
#include "game/sdk/kv_universal_func.h"

namespace app {
namespace {

constexpr const char* USAGE =
    "usage: drawfix analytics [--data-dir DIR] summary [--service umeng|tenjin|gameanalytics]\n"
    "       drawfix analytics [--data-dir DIR] [--now YYYY-MM-DDTHH:MM:SS] sdk-session [--seconds S]\n";

int Usage(const std::string& message) {
    std::fprintf(stderr, "drawfix analytics: %s\n%s", message.c_str(), USAGE);
    return EXIT_BAD_INPUT;
}

int RunSdkSession(AppContext& ctx) {
    double seconds = 5;
    const std::vector<std::string>& args = ctx.args;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] != "--seconds" || i + 1 >= args.size())
            return Usage("sdk-session takes only --seconds S");
        const std::string& text = args[++i];
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
        if (ec != std::errc() || end != text.data() + text.size() || !(seconds >= 0 && seconds <= 3600))
            return Usage("--seconds needs a number from 0 to 3600, not '" + text + "'");
    }
    engine::Log::OpenFile(ctx.dataDir / "logs");
    auto store = engine::prefs::PrefsStore::Open(engine::prefs::PrefsStore::FileIn(ctx.dataDir));
    if (!store) {
        std::fprintf(stderr, "drawfix analytics: %s\n", store.error().c_str());
        return EXIT_BAD_INPUT;
    }
    engine::Service<engine::prefs::PrefsStore>::Install(std::move(*store));
    engine::Service<engine::Engine>::Emplace();
    const auto elapsed = [] { return engine::GetEngine().Driver().RealtimeSeconds(); };
    if (ctx.now) {
        engine::Result<engine::LocalDateTime> start = engine::ParseLocalDateTime(*ctx.now);
        if (!start) return Usage("--now: " + start.error());
        engine::Service<engine::WallClock>::Emplace(engine::WallClock::StartingAt(*start, elapsed));
    } else {
        engine::Service<engine::WallClock>::Emplace();
    }
    game::sdk::desktop::DesktopSdkDef def;
    def.dataDir = ctx.dataDir;
    game::sdk::desktop::InstallDesktopSdk(def);
    game::sdk::KVTools::Instance()->InitSuccess();
    engine::GetEngine().StepSeconds(seconds);
    engine::Service<engine::Engine>::Uninstall();
    game::sdk::desktop::UninstallDesktopSdk();
    engine::Service<game::sdk::KorvoSDKAdapter>::Uninstall();
    engine::Service<game::sdk::KVUniversalFunc>::Uninstall();
    engine::Service<engine::platform::AndroidBridge>::Uninstall();
    engine::Service<engine::WallClock>::Uninstall();
    engine::Service<engine::prefs::PrefsStore>::Uninstall();  // flushes
    return EXIT_OK;
}

}  // namespace

int RunAnalyticsCommand(AppContext& ctx) {
    const std::vector<std::string>& args = ctx.args;
    if (!args.empty() && args[0] == "sdk-session") return RunSdkSession(ctx);
    if (args.empty() || args[0] != "summary")
        return Usage(args.empty() ? "missing command" : "unknown command '" + args[0] + "'");
    std::vector<std::string> services;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] != "--service") return Usage("unexpected argument '" + args[i] + "'");
        if (i + 1 >= args.size()) return Usage("--service needs a service name");
        const std::string& name = args[++i];
        bool known = false;
        for (const char* s : game::sdk::desktop::ANALYTICS_SERVICE_NAMES) known = known || name == s;
        if (!known) return Usage("unknown service '" + name + "'");
        services.push_back(name);
    }
    if (services.empty())
        for (const char* s : game::sdk::desktop::ANALYTICS_SERVICE_NAMES) services.emplace_back(s);

    for (const std::string& service : services) {
        const auto file = game::sdk::desktop::JsonlAnalyticsSink::FileIn(ctx.dataDir, service);
        // The rotated file first: together they are what the folder keeps of the service.
        std::map<std::string, int> total;
        for (const std::filesystem::path& part : {std::filesystem::path(file.string() + ".1"), file}) {
            std::error_code ec;
            if (!std::filesystem::exists(part, ec)) continue;
            auto counts = game::sdk::desktop::CountEvents(part);
            if (!counts) {
                std::fprintf(stderr, "drawfix analytics: %s\n", counts.error().c_str());
                continue;
            }
            for (const std::string& bad : counts->badLines)
                std::fprintf(stderr, "drawfix analytics: skipped %s\n", bad.c_str());
            for (const auto& [event, n] : counts->counts) total[event] += n;
        }
        for (const auto& [event, n] : total)
            std::printf("%s\t%s\t%d\n", service.c_str(), event.c_str(), n);
    }
    return EXIT_OK;
}

}  // namespace app
