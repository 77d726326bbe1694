/*
 * Builds each platform service and hands it over to its Service slot, with the headless flag
 * choosing the device information, link and review classes. Haptics and audio are built after that
 * choice, the same way for both. The order matters for sound: SdlAudio opens its device in its
 * constructor, so the dummy driver hint has to be set before it is built.
 */
#include "engine/platform/platform_services.h"

#include <SDL.h>

#include <memory>

#include "engine/core/service.h"
#include "engine/platform/audio.h"
#include "engine/platform/haptics.h"
#include "engine/platform/review_client.h"

namespace engine::platform {

void InstallPlatformServices(const PlatformDef& def) {
    if (def.headless) {
        auto info = std::make_unique<FixedDeviceInfo>();
        info->app = def.app;
        Service<DeviceInfo>::Install(std::move(info));
        Service<UrlOpener>::Install(std::make_unique<RecordingUrlOpener>(def.urlSchemes));
        Service<ReviewClient>::Install(std::make_unique<HeadlessReviewClient>());
        // Headless runs make no sound whatever the machine has, but keep audio's full behaviour.
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    } else {
        Service<DeviceInfo>::Install(
            std::make_unique<DesktopDeviceInfo>(DesktopDeviceInfoDef{.app = def.app}));
        Service<UrlOpener>::Install(
            std::make_unique<DesktopUrlOpener>(UrlOpenerDef{.schemes = def.urlSchemes}));
    }
    Service<Haptics>::Install(std::make_unique<DesktopHaptics>());
    Service<Audio>::Uninstall();  // one mixer at a time: close an earlier one before opening
    // The argument is constructed before Install runs, so without the removal above two SdlAudio
    // objects would exist at once.
    Service<Audio>::Install(std::make_unique<SdlAudio>());
}

void UninstallPlatformServices() {
    Service<ReviewClient>::Uninstall();
    Service<Haptics>::Uninstall();
    Service<UrlOpener>::Uninstall();
    Service<DeviceInfo>::Uninstall();
    Service<Audio>::Uninstall();
}

}  // namespace engine::platform
