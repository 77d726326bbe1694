#include "app/app_context.h"

namespace app {
int RunReplayCommand(AppContext&) { return EXIT_BAD_INPUT; }
}  // namespace app
