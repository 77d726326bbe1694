/*
 * Carries the game's ad and analytics requests to the managers that do the work, and turns ad
 * statuses into the callbacks the game passed in. An interstitial is first judged by
 * KorvoInterstitialTimer; its callback then runs on the refusal, on FAIL or on CLOSE. A rewarded
 * video skips the pacing, but its CLOSE restarts the same timer, so a video also delays the next
 * interstitial. The event methods pass their arguments on unchanged.
 */
#include "game/sdk/korvo_sdk_manager.h"

#include <string>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "game/sdk/korvo_ad_manager.h"
#include "game/sdk/korvo_analytics_manager.h"
#include "game/sdk/korvo_interstitial_timer.h"
#include "game/sdk/korvo_utils_inner.h"
#include "game/sdk/native_ad.h"

namespace game::sdk {

using engine::Format;
using engine::Log;

void KorvoSDKManager::initAdsSDK() {
    KorvoAdManager::Instance()->Init();
}

void KorvoSDKManager::PlayInterstitialAd(std::string_view adPos, std::function<void()> callback,
                                         IVType ivType) {
    // CanShow counts the request even when it refuses, so it must be asked once per request.
    if (!KorvoInterstitialTimer::Instance()->CanShow(ivType)) {
        Log::Info("time too short, can't show iv");
        if (callback) callback();
        return;
    }
    Log::Info("PlayInterstitialAd");
    KorvoAdManager::Instance()->ShowInterstitial(
        [callback = std::move(callback)](KorvoIntersitialStatus status) {
            switch (status) {
                // A failed show leaves the interval as it was, since no ad has closed, though
                // CanShow has already counted the request.
                case KorvoIntersitialStatus::FAIL:
                    Log::Info("iv show fail");
                    if (callback) callback();
                    break;
                case KorvoIntersitialStatus::CLOSE:
                    Log::Info("close iv");
                    // The interval starts only after the callback has returned, so time spent in
                    // it is not counted.
                    if (callback) callback();
                    KorvoInterstitialTimer::Instance()->StartTimer();
                    break;
                case KorvoIntersitialStatus::SHOW:
                    break;
            }
        },
        adPos);
}

void KorvoSDKManager::PlayRewardAd(std::string_view adsKey, std::function<void()> rewardSuccCallback,
                                   std::function<void()> rewardFailedCallback) {
    Log::Info(Format("PlayRewardAd -----  adsKey:{}", adsKey));
    const std::string place(adsKey);
    KorvoAdManager::Instance()->ShowVideo(
        [succ = std::move(rewardSuccCallback),
         failed = std::move(rewardFailedCallback)](KorvoVideoStatus status) {
            Log::Info(Format("_status : {}", ToString(status)));
            switch (status) {
                // FAIL stands for a show that broke off or was given up, CANCEL for an ad closed
                // without a reward; the game is told the same for both.
                case KorvoVideoStatus::FAIL:
                case KorvoVideoStatus::CANCEL:
                    Log::Info("RV not get reward");
                    if (failed) failed();
                    break;
                case KorvoVideoStatus::SUCCESS:
                    Log::Info("RV get reward");
                    if (succ) succ();
                    break;
                // The adapter sends the outcome after CLOSE as a status of its own, so only the
                // timer is restarted here and neither game callback runs.
                case KorvoVideoStatus::CLOSE:
                    KorvoInterstitialTimer::Instance()->StartTimer();
                    break;
                case KorvoVideoStatus::SHOW:
                    break;
            }
        },
        KorvoVideoPlace(place, place, place));
}

void KorvoSDKManager::ShowOrHideBanner(bool canShowBanner) {
    // Set before the reload or hide, so whatever those calls run already sees the new choice.
    KorvoAdManager::Instance()->isCurrCanShowBanner = canShowBanner;
    if (canShowBanner) {
        // The text says that this scene is to show the banner; the one in the other branch says
        // that it is to hide it.
        Log::Info("这个场景要显示banner");
        KorvoAdManager::Instance()->ForceReloadBanner();
    } else {
        Log::Info("这个场景要隐藏banner");
        KorvoAdManager::Instance()->HideBanner(true);
    }
}

void KorvoSDKManager::ShowNative() {
    if (NativeAd* ad = NativeAd::Instance()) ad->ShowNativeAd();
}

void KorvoSDKManager::RemoveNative() {
    KorvoAdManager::Instance()->HideNative(false);
}

void KorvoSDKManager::initAnalytics() {
    // Called for the effect of Instance() alone; the result is not used.
    KorvoLogicManager::Instance();
    KorvoAnalyticsManager::Instance()->Init();
    // The hooks are optional: with no service registered, or an empty function in it, the
    // reminders are skipped, so the app has to install them before this call.
    if (const SdkStartHooks* hooks = engine::Service<SdkStartHooks>::TryGet();
        hooks && hooks->initLocalNotifications)
        hooks->initLocalNotifications();
}

void KorvoSDKManager::LogEventByUmeng(std::string_view eventSort) {
    KorvoAnalyticsManager::Instance()->LogEventByUmeng(eventSort);
}

void KorvoSDKManager::LogEventByUmeng(std::string_view eventSort, std::string_view key,
                                      std::string_view value) {
    KorvoAnalyticsManager::Instance()->LogEventByUmeng(eventSort, key, value);
}

void KorvoSDKManager::LogEventByUmeng(std::string_view eventSort, std::string_view key01,
                                      std::string_view value01, std::string_view key02,
                                      std::string_view value02) {
    KorvoAnalyticsManager::Instance()->LogEventByUmeng(eventSort, key01, value01, key02, value02);
}

void KorvoSDKManager::LogEventByUmeng(std::string_view eventSort, const EventParams& eventDic) {
    KorvoAnalyticsManager::Instance()->LogEventByUmeng(eventSort, eventDic);
}

void KorvoSDKManager::LogEventByUmengAdShow(std::string_view adShow) {
    KorvoAnalyticsManager::Instance()->LogEventByUmengAdShow(adShow);
}

void KorvoSDKManager::LogEventByTenjin(std::string_view eventName) {
    // The general LogEvent picks the channel by its type argument, where the Umeng shortcuts call
    // methods of their own.
    KorvoAnalyticsManager::Instance()->LogEvent(KorvoLogType::Tenjin, eventName);
}

}  // namespace game::sdk
