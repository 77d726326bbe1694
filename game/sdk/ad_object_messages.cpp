/*
 * Turns the native side's text messages into runs of KVUniversalFunc slots. A constant table pairs
 * method names with slot members, and the registering function walks it, adding one handler per
 * row to the bridge component. A handler remembers only which member to run and asks
 * KVUniversalFunc::Get() for the object when its message arrives. The one message whose text
 * matters is registered apart from the table.
 */
#include "game/sdk/ad_object_messages.h"

#include "engine/core/component.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "game/sdk/kv_universal_func.h"

namespace game::sdk {
namespace {

using Slot = KVUniversalFunc::Slot;

// The slot is a pointer to member, not an address inside an object, so the table can be constexpr
// and needs no KVUniversalFunc to exist yet.
struct Route {
    const char* method;
    Slot KVUniversalFunc::*slot;
};

// The message table: message method -> slot. KVVideoAdPlayClosed carries a text and is routed
// apart.
constexpr Route ROUTES[] = {
    {"KVInterstitialAdLoad", &KVUniversalFunc::onSetInterstitialListener_onAdLoaded},
    {"KVInterstitialAdLoadFail", &KVUniversalFunc::onSetInterstitialListener_onAdFailedToLoad},
    {"KVInterstitialAdShow", &KVUniversalFunc::onSetInterstitialListener_onShowSuccess},
    {"KVInterstitialAdsShowFail", &KVUniversalFunc::onSetInterstitialListener_onShowFailed},
    {"KVInterstitialAdClose", &KVUniversalFunc::onSetInterstitialListener_onAdClosed},
    {"KVInterstitialAdClick", &KVUniversalFunc::onSetInterstitialListener_onClick},
    {"KVInterstitialAdsEndPlaying", &KVUniversalFunc::onSetInterstitialListener_onEndPlaying},
    {"KVInterstitialAdFailedToPlay", &KVUniversalFunc::onSetInterstitialListener_onFailedToPlay},
    {"KVInterstitialAdsStartPlayVideo", &KVUniversalFunc::onSetInterstitialListener_onStartPlayVideo},
    {"KVVideoAdLoaded", &KVUniversalFunc::onSetRewardListener_onRewardedVideoAdLoaded},
    {"KVVideoAdLoadFail", &KVUniversalFunc::onSetRewardListener_onRewardedVideoAdFailedToLoad},
    {"KVVideoAdPlayStart", &KVUniversalFunc::onSetRewardListener_onRewardedVideoStarted},
    {"KVVideoAdPlayEnd", &KVUniversalFunc::onSetRewardListener_onRewardedVideoAdEnd},
    {"KVVideoAdPlayFail", &KVUniversalFunc::onSetRewardListener_onRewardedVideoAdPlayFail},
    {"KVVideoAdPlayClicked", &KVUniversalFunc::onSetRewardListener_onRewardedVideoClickAd},
    {"KVVideoAdDidRewardedSuccess", &KVUniversalFunc::onSetRewardListener_onRewarded},
    {"KVBannerAdLoad", &KVUniversalFunc::onSetBannerListener_onAdLoaded},
    {"KVBannerAdLoadFail", &KVUniversalFunc::onSetBannerListener_onAdFailedToLoad},
    {"KVBannerAdDidShow", &KVUniversalFunc::onSetBannerListener_onShowSuccess},
    {"KVBannerAdDidClick", &KVUniversalFunc::onSetBannerListener_onClick},
    {"KVBannerAdDidClickCloseButton", &KVUniversalFunc::onSetBannerListener_onAdClosed},
    {"KVNativeAdLoadFail", &KVUniversalFunc::onSetNativeListener_onAdFailedToLoad},
    {"KVNativeAdLoaded", &KVUniversalFunc::onSetNativeListener_onAdLoaded},
    {"KVNativeAdDidShow", &KVUniversalFunc::onSetNativeListener_onShowSuccess},
    {"KVNativeAdDidClick", &KVUniversalFunc::onSetNativeListener_onClick},
    {"KVNativeBannerAdLoad", &KVUniversalFunc::onSetNativeBannerListener_onAdLoaded},
    {"KVNativeBannerAdLoadFail", &KVUniversalFunc::onSetNativeBannerListener_onAdLoadFail},
};

}  // namespace

void AddAdObjectMessageHandlers(engine::Component& bridge, std::string_view bridgeTag) {
    for (const Route& route : ROUTES) {
        Slot KVUniversalFunc::*slot = route.slot;
        // The text is dropped: KVVideoAdLoaded runs onRewardedVideoAdLoaded with no argument,
        // whatever it carried. Because Get() is called inside the handler, a listener put in the
        // slot after registration is still reached.
        bridge.AddMessageHandler(route.method,
                                 [slot](const std::string&) { (KVUniversalFunc::Get().*slot).Run(); });
    }
    // The tag is copied into a std::string because the handler outlives this call, and the
    // characters behind the string_view may not.
    bridge.AddMessageHandler(
        "KVVideoAdPlayClosed", [tag = std::string(bridgeTag)](const std::string& isRewardStr) {
            engine::Log::Info(engine::Format("{} KVVideoAdPlayClosed : {}", tag, isRewardStr));
            // The text goes on unparsed, so telling a rewarded close from an unrewarded one is
            // left to the slot's listener.
            KVUniversalFunc::Get().onSetRewardListener_onRewardedVideoAdClosed.Run(isRewardStr);
        });
}

}  // namespace game::sdk
