// The platform table: installs every platform service as its Service<T> in one call, either the
// desktop drivers (the window build) or the headless ones (tests, tools, the headless shell):
//
//   service        desktop                     headless
//   DeviceInfo     DesktopDeviceInfo           FixedDeviceInfo (with the app's information)
//   UrlOpener      DesktopUrlOpener (xdg-open) RecordingUrlOpener
//   Audio          SdlAudio                    SdlAudio on SDL's dummy driver (silent, same state)
//   Haptics        DesktopHaptics              DesktopHaptics (counts; no controller is opened)
//   ReviewClient   left to the game's card     HeadlessReviewClient (completes at once)
//
// A phone build has its own table with the same services.
#pragma once

#include <string>
#include <vector>

#include "engine/platform/device_info.h"
#include "engine/platform/url_opener.h"

namespace engine::platform {

struct PlatformDef {
    bool headless = false;
    AppInfo app;
    std::vector<std::string> urlSchemes = DEFAULT_URL_SCHEMES;  // plus the game's app-link schemes
};

void InstallPlatformServices(const PlatformDef& def);
// Removes what InstallPlatformServices put in, audio last (it closes the device).
void UninstallPlatformServices();

}  // namespace engine::platform
