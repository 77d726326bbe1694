/*
 * Opens the log file, then sets the stderr threshold, which --verbose lowers to Info.
 */
#include "app/app_context.h"
#include "engine/core/log.h"

namespace app {

void OpenGameLog(const AppContext& ctx) {
    engine::Log::OpenFile(ctx.dataDir / "logs");
    engine::Log::SetStderrLevel(ctx.verbose ? engine::LogLevel::Info : engine::LogLevel::Warning);
}

}  // namespace app
