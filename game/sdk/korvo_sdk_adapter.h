// The ad back end over the native ad SDK: keeps the callbacks of the latest load and show calls,
// forwards each operation to the Android bridge with the unit ids of StaticStringsKey, and turns
// the SDK's notifications (through KVUniversalFunc) into those callbacks.
//
// A show that never gets its close or failure message would leave the game waiting for ever, so
// every show arms a watchdog on the real-time clock (SdkSettings::showWatchdogSeconds, 120 s by
// default; time spent outside the app counts, and the check also runs when the app regains focus).
// When it runs out the adapter reports a failed show once; a message that arrives after that is
// logged and ignored.
#pragma once

#include <optional>
#include <string>

#include "engine/core/component.h"
#include "game/sdk/korvo_ad_types.h"

namespace game::sdk {

class KorvoSDKAdapter final : public IKorvoAdInterface {
public:
    enum class KorvoBannerAlign { BannerCenterBottomAlign = 34, BannerCenterTopAlign = 10 };

    // The adapter of the run, created on first use (engine::Service<KorvoSDKAdapter>).
    static KorvoSDKAdapter* Instance();

    void Init() override;
    void LoadBanner(LoadCallback _callback) override;
    void LoadInterstitial(LoadCallback _callback) override;
    void LoadVideo(LoadCallback _callback) override;
    void LoadNative(LoadCallback _callback) override;
    void ShowVideo(VideoShowCallback _callback) override;
    void ShowIntersitial(IntersitialShowCallback _callback) override;
    void ShowBanner() override;
    void ShowNative(float x, float y, float width, float height) override;
    void RemoveBanner(bool _clean) override;
    void RemoveNative(bool) override {}
    bool IsReadyVideo() override;
    bool IsReadyIntersitial() override;
    bool IsReadyBanner() override { return m_bannerLoaded; }
    bool IsReadyNative() override;

    // Adds the handlers to the switchboard's slots; once per run (Init does it).
    void KorvoCallbackInit();

    // Which show the watchdog guards.
    enum class ShowKind { Interstitial, Video };
    // Called by the watchdog component when a show ran out of time.
    void OnShowWatchdog(ShowKind kind);
    // True while a show waits for its close or failure message.
    bool IsShowPending(ShowKind kind) const;

    // The notification handlers, as the switchboard runs them.
    void onInterstitialAdLoad();
    void onInterstitialAdLoadFail();
    void onInterstitialAdShow();
    void onInterstitialAdFailedToShow();
    void onInterstitialAdClose();
    void onRewardedVideoAdLoaded();
    void onRewardedVideoAdLoadFail();
    void onRewardedVideoAdPlayStart();
    void onRewardedVideoAdPlayFail();
    void onRewardedVideoAdPlayClosed(const std::string& _isReward);
    void onBannerAdLoad();
    void onBannerAdLoadFail();
    void onNativeAdLoaded();
    void onNativeAdLoadFail();
    void onNativeBannerAdLoaded();
    void onNativeBannerAdLoadFail();
    void initSuccess();
    void initFail();

private:
    void ArmWatchdog(ShowKind kind);
    void DisarmWatchdog(ShowKind kind);
    // True (and logged) when a show message arrives after the watchdog already gave up on it.
    bool IsLate(ShowKind kind, const char* message);

    bool m_bannerHasShowed = false;
    bool m_bannerLoaded = false;
    LoadCallback m_bannerLoadCallback;
    LoadCallback m_intersitialLoadCallback;
    LoadCallback m_videoLoadCallback;
    LoadCallback m_nativeLoadCallback;
    VideoShowCallback m_videoShowCallback;
    IntersitialShowCallback m_intersitialShowCallback;

    bool _callbacksAdded = false;
    bool _pending[2] = {false, false};  // a show waits for its close or failure
    bool _late[2] = {false, false};     // the watchdog gave up on the show
};

// Watches the pending shows on the real-time clock; lives on a hidden object that survives scene
// loads (created by the adapter at its first show).
class KorvoShowWatchdog final : public engine::Component {
public:
    static KorvoShowWatchdog* GetInstance();
    void Arm(KorvoSDKAdapter::ShowKind kind, double seconds);
    void Disarm(KorvoSDKAdapter::ShowKind kind);

protected:
    void OnUpdate() override { Check(); }
    double RestSeconds() const override;
    void OnApplicationFocus(bool focused) override {
        if (focused) Check();
    }

private:
    void Check();
    std::optional<double> _deadline[2];  // real-time seconds
};

}  // namespace game::sdk
