// KorvoSDKManager: the one facade the game calls for ads and the SDK's analytics shortcuts.
//   KorvoSDKManager::Instance()->PlayInterstitialAd("stage_over", [] { NextLevel(); });
//   KorvoSDKManager::Instance()->PlayRewardAd("get_tips", [] { ShowAnswerLine(); });
// An interstitial's callback runs exactly once per request: on a pacing refusal, when no ad is
// ready, when the show fails, or when the ad closes. A rewarded video's success callback runs only
// when the native side reports the reward earned; the failure callback (if given) otherwise.
// Callbacks run on the main thread, later than the call except for refusals and not-ready answers.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "game/common/korvo_scene_singleton.h"
#include "game/sdk/analytics_service.h"

namespace game::sdk {

// Start-up steps that belong to other subsystems (the local reminders): the app installs them as
// engine::Service<SdkStartHooks>; initAnalytics runs them.
struct SdkStartHooks {
    std::function<void()> initLocalNotifications;
};

class KorvoSDKManager final : public game::common::KorvoSceneSingleton<KorvoSDKManager> {
public:
    // The pacing type of an interstitial request; each has its own counters and parameters.
    enum class IVType : std::int32_t { IV1 = 0, IV2 = 1, MAX = 2 };

    // Starts the ad logic (once): back end, then a rewarded-video preload and 2 s later an
    // interstitial preload.
    void initAdsSDK();
    // A paced interstitial at placement adPos; callback runs once the matter is settled.
    void PlayInterstitialAd(std::string_view adPos = "", std::function<void()> callback = {},
                            IVType ivType = IVType::IV1);
    // A rewarded video at placement adsKey.
    void PlayRewardAd(std::string_view adsKey, std::function<void()> rewardSuccCallback,
                      std::function<void()> rewardFailedCallback = {});
    void ShowOrHideBanner(bool canShowBanner);
    void ShowNative();
    void RemoveNative();
    // Starts analytics, online parameters, the login-day bookkeeping and the local reminders.
    void initAnalytics();

    // The Umeng shortcuts of the analytics fan-out, forwarded unchanged.
    void LogEventByUmeng(std::string_view eventSort);
    void LogEventByUmeng(std::string_view eventSort, std::string_view key, std::string_view value);
    void LogEventByUmeng(std::string_view eventSort, std::string_view key01, std::string_view value01,
                         std::string_view key02, std::string_view value02);
    void LogEventByUmeng(std::string_view eventSort, const EventParams& eventDic);
    void LogEventByUmengAdShow(std::string_view adShow);
    // A Tenjin attribution event ("new_user_pass_level").
    void LogEventByTenjin(std::string_view eventName);
};

}  // namespace game::sdk
