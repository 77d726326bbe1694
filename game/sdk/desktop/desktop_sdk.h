// The desktop build's publisher SDK, installed behind the same seams a phone build fills, so the SDK
// layer above it is the phone code unchanged:
//   - on the Android bridge: com.korvo.nimbus.NBSDKManager (the test-ad network),
//     com.korvogames.KorvoActivity (the start-up handshake) and the engine's player class (the
//     current activity);
//   - the three analytics clients, appending to DATA/analytics/<service>.jsonl;
//   - the remote values of DATA/online-params.json; the SDK settings of DATA/sdk-settings.json.
//
// The handshake doubles as the native side's start of the SDK: once the game has told it that it
// started (KVTools.InitSuccess), the activity sends "enterGame" to the object "__KVTools", which
// runs KVTools.enterGame on the main thread at the start of the next frame, once per run.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "game/sdk/desktop/test_ad_network.h"
#include "game/sdk/desktop/test_ads_config.h"

namespace game::sdk::desktop {

struct DesktopSdkDef {
    std::filesystem::path dataDir;
    // The test-ad settings; read from DATA/test-ads.json when not given.
    std::optional<TestAdsConfig> testAds;
    // True when a window shows the test-ad card and the viewer closes it; headless, ads close by
    // themselves after their time.
    bool windowed = false;
};

// What the install made; kept as engine::Service<DesktopSdk> for the rest of the run.
class DesktopSdk {
public:
    std::shared_ptr<TestAdNetwork> network;
    bool toldGameStarted = false;
};

// Installs everything above (the Android bridge too, when none is installed) and returns the
// installed DesktopSdk. Needs the engine and the wall clock installed first.
DesktopSdk& InstallDesktopSdk(const DesktopSdkDef& def);
// Takes out what InstallDesktopSdk put in (tests, tools that run several in one process).
void UninstallDesktopSdk();

// The analytics services the desktop writes, in the order `drawfix analytics summary` lists them.
inline constexpr const char* ANALYTICS_SERVICE_NAMES[] = {"umeng", "tenjin", "gameanalytics"};

}  // namespace game::sdk::desktop
