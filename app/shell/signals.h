// SIGINT and SIGTERM as a flag the run loops read between frames, so an interrupted run ends
// like a closed window: scenes torn down, preferences flushed, exit status 0.
#pragma once

namespace app::shell {

// Installs the handlers (once per process); a signal only sets the flag.
void InstallQuitSignals();
bool QuitRequested();

}  // namespace app::shell
