// Settings of the SDK layer that are not compiled in: the service keys the publisher issues (a key
// in the binary can be read by anyone who has it, so they come from the deployment's settings file),
// and the ad-show watchdog. Read from DATA/sdk-settings.json:
// {"adAppKey": "...", "gaGameKey": "...", "gaSecretKey": "...", "tenjinKey": "...",
//  "umengAppKey": "...", "showWatchdogSeconds": 120, "showCloseGraceSeconds": 5,
//  "privacyPolicyUrl": "https://...",
//  "qqGroupNumber": "...", "qqGroupKey": "..."}
// Reached through engine::Service<SdkSettings>; without one, the defaults hold (empty keys). The keys
// are never written to the log.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/result.h"

namespace game::sdk {

struct SdkSettings {
    std::string adAppKey;     // ad SDK application key (TOPON_APPKEY, KORVO_SDK_APPKEY)
    std::string gaGameKey;    // GameAnalytics game key
    std::string gaSecretKey;  // GameAnalytics secret key
    std::string tenjinKey;    // Tenjin API key
    std::string umengAppKey;  // Umeng application key
    // How long a show may keep the game waiting for its close or failure message, counted only
    // while the game has the focus (an ad's screen holds it while it is up, so an ad may last as
    // long as it likes): real seconds from the request while the ad has not yet taken the focus
    // (typically 120), and from the moment the game has the focus back after the ad took it.
    double showWatchdogSeconds = 120.0;
    double showCloseGraceSeconds = 5.0;
    // The publisher's pages and group, issued with the keys.
    std::string privacyPolicyUrl;  // the publisher's "PrivacyPolicy.html"
    std::string qqGroupNumber;
    std::string qqGroupKey;

    static engine::Result<SdkSettings> Parse(std::string_view json);
    // DATA/sdk-settings.json; the defaults when absent, the defaults and one error line with the
    // reason when it does not parse.
    static SdkSettings LoadOrDefaults(const std::filesystem::path& dataDir);
    // The installed settings, or the defaults.
    static const SdkSettings& Current();
};

}  // namespace game::sdk
