// A phone's light impact is a 10-20 ms tick. A controller's motors need a little longer to be felt
// at all, so the rumble lengths below are longer than the phone's and scale with the style.
#include "engine/platform/haptics.h"

#include <SDL.h>

namespace engine::platform {
namespace {

struct Rumble {
    Uint16 low, high;
    Uint32 ms;
};
constexpr Rumble RUMBLES[] = {
    {0x2000, 0x6000, 40},  // Light
    {0x5000, 0x9000, 60},  // Medium
    {0x9000, 0xC000, 90},  // Heavy
};

}  // namespace

const char* ToString(ImpactStyle style) {
    switch (style) {
        case ImpactStyle::Light:
            return "Light";
        case ImpactStyle::Medium:
            return "Medium";
        case ImpactStyle::Heavy:
            return "Heavy";
    }
    return "?";
}

DesktopHaptics::~DesktopHaptics() {
    if (_controller && SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_GameControllerClose(_controller);
}

SDL_GameController* DesktopHaptics::Controller() {
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return nullptr;
    if (_controller && SDL_GameControllerGetAttached(_controller)) return _controller;
    if (_controller) {
        SDL_GameControllerClose(_controller);
        _controller = nullptr;
    }
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_IsGameController(i)) {
            _controller = SDL_GameControllerOpen(i);
            if (_controller) break;
        }
    }
    return _controller;
}

void DesktopHaptics::Impact(ImpactStyle style) {
    ++_total;
    ++_byStyle[static_cast<std::size_t>(style)];
    _lastRumbled = false;
    if (SDL_GameController* pad = Controller()) {
        const Rumble& r = RUMBLES[static_cast<std::size_t>(style)];
        _lastRumbled = SDL_GameControllerRumble(pad, r.low, r.high, r.ms) == 0;
    }
}

}  // namespace engine::platform
