// The switchboard between the native SDK's notifications and their listeners: one slot per kind of
// notification. The bridges on "AdObject" run a slot when its message arrives; KorvoSDKAdapter has
// added its handlers to the slots it needs. Created on first use (KVUniversalFunc::Get()), kept as
// engine::Service<KVUniversalFunc> for the rest of the run.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace game::sdk {

// Listeners of one notification; running an empty slot does nothing. A listener added while the
// slot runs first hears the next run.
template <class... Args>
class KVSlot {
public:
    void Add(std::function<void(Args...)> listener) { _listeners.push_back(std::move(listener)); }
    void Run(const Args&... args) const {
        const auto listeners = _listeners;
        for (const auto& l : listeners) l(args...);
    }
    bool IsEmpty() const { return _listeners.empty(); }
    std::size_t Size() const { return _listeners.size(); }

private:
    std::vector<std::function<void(Args...)>> _listeners;
};

struct KVUniversalFunc {
    using Slot = KVSlot<>;

    // banner
    Slot onSetBannerListener_onAdLoaded, onSetBannerListener_onAdFailedToLoad,
        onSetBannerListener_onShowSuccess, onSetBannerListener_onClick, onSetBannerListener_onAdClosed;
    // interstitial
    Slot onSetInterstitialListener_onAdLoaded, onSetInterstitialListener_onAdFailedToLoad,
        onSetInterstitialListener_onShowSuccess, onSetInterstitialListener_onShowFailed,
        onSetInterstitialListener_onAdClosed, onSetInterstitialListener_onClick,
        onSetIntersititalAdsEndPlaying, onSetInterstitialListener_onFailedToPlay,
        onSetInterstitialListener_onStartPlayVideo, onSetInterstitialListener_onEndPlaying;
    // native
    Slot onSetNativeListener_onAdLoaded, onSetNativeListener_onAdFailedToLoad, onSetNativeListener_onClick,
        onSetNativeListener_onShowSuccess;
    // rewarded video
    Slot onSetRewardListener_onRewardedVideoAdLoaded, onSetRewardListener_onRewardedVideoAdFailedToLoad,
        onSetRewardListener_onRewardedVideoStarted;
    KVSlot<std::string>
        onSetRewardListener_onRewardedVideoAdClosed;  // the text says whether the reward was earned
    Slot onSetRewardListener_onRewardedVideoClickAd, onSetRewardListener_onRewardedVideoAdEnd,
        onSetRewardListener_onRewardedVideoAdPlayFail, onSetRewardListener_onRewarded;
    // splash
    Slot onSetSplashListener_onAdLoaded, onSetSplashListener_onAdLoadFail, onSetSplashListener_onAdDidShow,
        onSetSplashListener_onAdDidClick, onSetSplashListener_onAdDidClose;
    // native banner
    Slot onSetNativeBannerListener_onAdLoaded, onSetNativeBannerListener_onAdLoadFail;

    // The switchboard of the run, created on first use.
    static KVUniversalFunc& Get();
};

}  // namespace game::sdk
