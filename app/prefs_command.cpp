#include "app/app_context.h"

#include <cstdio>

namespace app {

int RunPrefsCommand(AppContext&) {
    std::fprintf(stderr, "drawfix prefs: not built yet\n");
    return EXIT_BAD_INPUT;
}

}  // namespace app
