/*
 * The handler only stores to a volatile sig_atomic_t, which is async-signal-safe, and nothing
 * resets it.
 */
#include "app/shell/signals.h"

#include <csignal>

namespace app::shell {

namespace {
volatile std::sig_atomic_t quitSignal = 0;
extern "C" void OnQuitSignal(int) {
    quitSignal = 1;
}
}  // namespace

void InstallQuitSignals() {
    // Zeroed flags omit SA_RESTART, so a signal can interrupt a blocking call.
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool QuitRequested() {
    return quitSignal != 0;
}

}  // namespace app::shell
