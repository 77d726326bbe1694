// The ad back end over the native ad SDK: keeps the callbacks of the latest load and show calls,
// forwards each operation to the Android bridge with the unit ids of StaticStringsKey, and turns
// the SDK's notifications (through KVUniversalFunc) into those callbacks.
//
// A show that never gets its close or failure message would leave the game waiting for ever, so
// every show is watched (KorvoShowWatchdog). The ad's own screen holds the game's focus while it is
// up, and an ad may take as long as it likes: only time the game spends in focus counts. When the
// game has the focus back after the ad took it and the close still has not come within
// SdkSettings::showCloseGraceSeconds, or when the ad never took the focus within
// SdkSettings::showWatchdogSeconds, the adapter reports a failed show once; a message that arrives
// after that is logged and ignored.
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
    // Called by the watchdog component when a show ran out of time; `afterCover` when the ad had
    // taken the focus and given it back.
    void OnShowWatchdog(ShowKind kind, bool afterCover);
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

// Watches the pending shows on the real-time clock, only while the game has the focus; lives on a
// hidden object that survives scene loads (created by the adapter at its first show).
class KorvoShowWatchdog final : public engine::Component {
public:
    static KorvoShowWatchdog* GetInstance();
    void Arm(KorvoSDKAdapter::ShowKind kind);
    void Disarm(KorvoSDKAdapter::ShowKind kind);

protected:
    void OnUpdate() override { Check(); }
    double RestSeconds() const override;
    void OnApplicationFocus(bool focused) override;

private:
    struct Watch {
        bool armed = false;
        bool covered = false;            // the focus went away since the show began
        std::optional<double> deadline;  // real-time seconds; none while the game is out of focus
    };
    void Check();
    Watch _watch[2];
};

}  // namespace game::sdk
