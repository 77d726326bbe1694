/*
 * Flushes the installed prefs and lets a failed write override the command's exit status.
 */
#include <cstdio>

#include "app/app_context.h"
#include "engine/prefs/prefs_store.h"

namespace app {

int FinalFlush(int status) {
    engine::Result<void> flushed = engine::prefs::FlushInstalledPrefs();
    if (flushed.ok()) return status;
    std::fprintf(stderr, "drawfix: the player's progress could not be saved: %s\n", flushed.error().c_str());
    // A nonzero `status` is replaced too.
    return EXIT_NOT_SAVED;
}

}  // namespace app
