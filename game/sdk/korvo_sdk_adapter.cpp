/*
 * Connects the game's ad calls to the Android bridge and carries the SDK's notifications back into
 * the stored callbacks. Init adds the handlers before it starts the SDK; a video or interstitial
 * show then stores its callback, arms a watch and calls the bridge, in that order. A close or
 * failure message ends the watch and is reported; if neither comes in time, the watchdog's Check
 * calls OnShowWatchdog, which reports FAIL instead. The _pending and _late flags, one pair per
 * show kind, keep the two from both reporting. Loads keep a callback too but are not watched.
 */
#include "game/sdk/korvo_sdk_adapter.h"

#include "engine/core/engine.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "game/sdk/kv_android_ad_manager.h"
#include "game/sdk/kv_universal_func.h"
#include "game/sdk/sdk_settings.h"
#include "game/sdk/static_strings_key.h"

namespace game::sdk {
namespace {

using engine::Format;
using engine::Log;

// Slot of a show kind in the two-element arrays of both the adapter and the watchdog. A third kind
// would fall into slot 1 and share it with video, so the arrays and this mapping have to grow
// together.
int Index(KorvoSDKAdapter::ShowKind kind) {
    return kind == KorvoSDKAdapter::ShowKind::Interstitial ? 0 : 1;
}
const char* Name(KorvoSDKAdapter::ShowKind kind) {
    return kind == KorvoSDKAdapter::ShowKind::Interstitial ? "interstitial" : "rewarded video";
}

}  // namespace

KorvoSDKAdapter* KorvoSDKAdapter::Instance() {
    if (KorvoSDKAdapter* a = engine::Service<KorvoSDKAdapter>::TryGet()) return a;
    return &engine::Service<KorvoSDKAdapter>::Emplace();
}

void KorvoSDKAdapter::Init() {
    Log::Info("[KorvoSDKAdapter] init android");
    // Handlers first, so a notification sent while the SDK starts already finds them.
    KorvoCallbackInit();
    KVAndroidAdManager::Instance()->InitSDK(StaticStringsKey::KORVO_SDK_APPID,
                                            StaticStringsKey::KORVO_SDK_APPKEY());
}

void KorvoSDKAdapter::KorvoCallbackInit() {
    if (_callbacksAdded) return;  // the slots only add, so a second run would double every report
    _callbacksAdded = true;
    KVUniversalFunc& f = KVUniversalFunc::Get();
    f.onSetNativeBannerListener_onAdLoaded.Add([this] { onNativeBannerAdLoaded(); });
    f.onSetNativeBannerListener_onAdLoadFail.Add([this] { onNativeBannerAdLoadFail(); });
    f.onSetBannerListener_onAdLoaded.Add([this] { onBannerAdLoad(); });
    f.onSetBannerListener_onAdFailedToLoad.Add([this] { onBannerAdLoadFail(); });
    f.onSetNativeListener_onAdLoaded.Add([this] { onNativeAdLoaded(); });
    f.onSetNativeListener_onAdFailedToLoad.Add([this] { onNativeAdLoadFail(); });
    f.onSetRewardListener_onRewardedVideoAdClosed.Add(
        [this](const std::string& r) { onRewardedVideoAdPlayClosed(r); });
    f.onSetRewardListener_onRewardedVideoAdFailedToLoad.Add([this] { onRewardedVideoAdLoadFail(); });
    f.onSetRewardListener_onRewardedVideoAdLoaded.Add([this] { onRewardedVideoAdLoaded(); });
    f.onSetRewardListener_onRewardedVideoAdPlayFail.Add([this] { onRewardedVideoAdPlayFail(); });
    f.onSetRewardListener_onRewardedVideoStarted.Add([this] { onRewardedVideoAdPlayStart(); });
    f.onSetInterstitialListener_onAdClosed.Add([this] { onInterstitialAdClose(); });
    f.onSetInterstitialListener_onAdFailedToLoad.Add([this] { onInterstitialAdLoadFail(); });
    f.onSetInterstitialListener_onAdLoaded.Add([this] { onInterstitialAdLoad(); });
    f.onSetInterstitialListener_onShowFailed.Add([this] { onInterstitialAdFailedToShow(); });
    f.onSetInterstitialListener_onShowSuccess.Add([this] { onInterstitialAdShow(); });
}

void KorvoSDKAdapter::LoadBanner(LoadCallback _callback) {
    // Stored before the bridge call, so an answer that comes during the call reaches this
    // callback. A second load replaces the callback of the first, and only the latest one is told.
    m_bannerLoadCallback = std::move(_callback);
    KVAndroidAdManager::Instance()->LoadBannerWithUnitId("");
}

void KorvoSDKAdapter::LoadInterstitial(LoadCallback _callback) {
    m_intersitialLoadCallback = std::move(_callback);
    KVAndroidAdManager::Instance()->Loadinterstitial(StaticStringsKey::KORVO_SDK_INTERID);
}

void KorvoSDKAdapter::LoadVideo(LoadCallback _callback) {
    m_videoLoadCallback = std::move(_callback);
    KVAndroidAdManager::Instance()->LoadVideo(StaticStringsKey::KORVO_SDK_REWARDID);
}

void KorvoSDKAdapter::LoadNative(LoadCallback _callback) {
    Log::Info("[KorvoSDKAdapter]  LoadNative -------");
    m_nativeLoadCallback = std::move(_callback);
}

void KorvoSDKAdapter::ShowVideo(VideoShowCallback _callback) {
    m_videoShowCallback = std::move(_callback);
    // Armed before the bridge is called: a failure reported from inside ShowVideo then finds the
    // show pending and can end the watch. Armed afterwards, the watch would outlive that failure
    // and report a second one.
    ArmWatchdog(ShowKind::Video);
    KVAndroidAdManager::Instance()->ShowVideo(StaticStringsKey::KORVO_SDK_REWARDID);
}

void KorvoSDKAdapter::ShowIntersitial(IntersitialShowCallback _callback) {
    m_intersitialShowCallback = std::move(_callback);
    ArmWatchdog(ShowKind::Interstitial);
    KVAndroidAdManager::Instance()->Showinterstitial(StaticStringsKey::KORVO_SDK_INTERID);
}

void KorvoSDKAdapter::ShowBanner() {
    if (!m_bannerHasShowed) KVAndroidAdManager::Instance()->ShowBannerWithUnitId("");
}

void KorvoSDKAdapter::ShowNative(float x, float y, float width, float height) {
    KVAndroidAdManager::Instance()->ShowNative(x, y, width, height, "");
}

void KorvoSDKAdapter::RemoveBanner(bool _clean) {
    Log::Info(Format("in KorvoSDKAdapter, RemoveBanner , _clean : {}", _clean ? "True" : "False"));
    KVAndroidAdManager::Instance()->HideBanner();
}

bool KorvoSDKAdapter::IsReadyVideo() {
    return KVAndroidAdManager::Instance()->IsReadyVideo(StaticStringsKey::KORVO_SDK_REWARDID);
}
bool KorvoSDKAdapter::IsReadyIntersitial() {
    return KVAndroidAdManager::Instance()->IsReadyinterstitial(StaticStringsKey::KORVO_SDK_INTERID);
}
bool KorvoSDKAdapter::IsReadyNative() {
    return KVAndroidAdManager::Instance()->IsReadNative("");
}

// --- the watchdog

void KorvoSDKAdapter::ArmWatchdog(ShowKind kind) {
    _pending[Index(kind)] = true;
    _late[Index(kind)] = false;  // a new show: whatever the old one sends late no longer matters
    KorvoShowWatchdog::GetInstance()->Arm(kind);
}

void KorvoSDKAdapter::DisarmWatchdog(ShowKind kind) {
    // With nothing pending the watchdog is left alone, which also keeps a stray message from
    // creating its object.
    if (!_pending[Index(kind)]) return;
    _pending[Index(kind)] = false;
    // GetInstance works through the engine, so the watch is cleared only while one is registered;
    // the flag above is cleared either way.
    if (engine::Service<engine::Engine>::TryGet()) KorvoShowWatchdog::GetInstance()->Disarm(kind);
}

bool KorvoSDKAdapter::IsShowPending(ShowKind kind) const {
    return _pending[Index(kind)];
}

bool KorvoSDKAdapter::IsLate(ShowKind kind, const char* message) {
    // _late is raised by OnShowWatchdog and lowered only by the next ArmWatchdog, so several
    // messages of one abandoned show can be dropped, for example a late start followed by a late
    // close.
    if (!_late[Index(kind)]) return false;
    Log::Warn(
        Format("[KorvoSDKAdapter] {} arrived after the {} show was given up; ignored", message, Name(kind)));
    return true;
}

void KorvoSDKAdapter::OnShowWatchdog(ShowKind kind, bool afterCover) {
    if (!_pending[Index(kind)]) return;
    // Both flags change before the callback runs, because the callback may start the next show:
    // ArmWatchdog then sets _pending and clears _late, and changing them afterwards would mark
    // that new show as given up.
    _pending[Index(kind)] = false;
    _late[Index(kind)] = true;
    const SdkSettings& settings = SdkSettings::Current();
    Log::Error(afterCover
                   ? Format("[KorvoSDKAdapter] the {} show sent neither a close nor a failure within {} s of "
                            "the game having the focus back; reporting it as failed",
                            Name(kind), settings.showCloseGraceSeconds)
                   : Format("[KorvoSDKAdapter] the {} show neither took the focus nor sent a close or a "
                            "failure within {} s; reporting it as failed",
                            Name(kind), settings.showWatchdogSeconds));
    if (kind == ShowKind::Interstitial) {
        if (m_intersitialShowCallback) m_intersitialShowCallback(KorvoIntersitialStatus::FAIL);
    } else {
        if (m_videoShowCallback) m_videoShowCallback(KorvoVideoStatus::FAIL);
    }
}

// --- notifications

void KorvoSDKAdapter::onInterstitialAdLoad() {
    if (m_intersitialLoadCallback) m_intersitialLoadCallback(true);
}

void KorvoSDKAdapter::onInterstitialAdLoadFail() {
    if (m_intersitialLoadCallback) m_intersitialLoadCallback(false);
}

void KorvoSDKAdapter::onInterstitialAdShow() {
    Log::Info("[KorvoSDKAdapter]: Interstitial ad show.");
    if (IsLate(ShowKind::Interstitial, "KVInterstitialAdShow")) return;
    // The show stays pending here: a started ad still owes its close or failure, so the watch goes
    // on.
    if (m_intersitialShowCallback) m_intersitialShowCallback(KorvoIntersitialStatus::SHOW);
}

void KorvoSDKAdapter::onInterstitialAdFailedToShow() {
    if (IsLate(ShowKind::Interstitial, "KVInterstitialAdsShowFail")) return;
    // Ends the watch before the callback runs, so a show started from the callback keeps the watch
    // it has just armed.
    DisarmWatchdog(ShowKind::Interstitial);
    if (m_intersitialShowCallback) m_intersitialShowCallback(KorvoIntersitialStatus::FAIL);
}

void KorvoSDKAdapter::onInterstitialAdClose() {
    Log::Info("[KorvoSDKAdapter]: Interstitial ad close.");
    if (IsLate(ShowKind::Interstitial, "KVInterstitialAdClose")) return;
    DisarmWatchdog(ShowKind::Interstitial);
    if (m_intersitialShowCallback) m_intersitialShowCallback(KorvoIntersitialStatus::CLOSE);
}

void KorvoSDKAdapter::onRewardedVideoAdLoaded() {
    if (m_videoLoadCallback) m_videoLoadCallback(true);
}

void KorvoSDKAdapter::onRewardedVideoAdLoadFail() {
    if (m_videoLoadCallback) m_videoLoadCallback(false);
}

void KorvoSDKAdapter::onRewardedVideoAdPlayStart() {
    if (IsLate(ShowKind::Video, "KVVideoAdPlayStart")) return;
    if (m_videoShowCallback) m_videoShowCallback(KorvoVideoStatus::SHOW);
}

void KorvoSDKAdapter::onRewardedVideoAdPlayFail() {
    if (IsLate(ShowKind::Video, "KVVideoAdPlayFail")) return;
    DisarmWatchdog(ShowKind::Video);
    if (m_videoShowCallback) m_videoShowCallback(KorvoVideoStatus::FAIL);
}

void KorvoSDKAdapter::onRewardedVideoAdPlayClosed(const std::string& _isReward) {
    Log::Info(Format("[KorvoSDKAdapter]: reward ad close, isReward : {}", _isReward));
    if (IsLate(ShowKind::Video, "KVVideoAdPlayClosed")) return;
    DisarmWatchdog(ShowKind::Video);
    // Only the exact text "True" earns the reward; "true", "1" or an empty text count as not
    // earned.
    const bool earned = _isReward == "True";
    if (!m_videoShowCallback) return;
    // Copy: the CLOSE handler may start the next show, which replaces the stored callback, and the
    // reward belongs to the show that just closed.
    VideoShowCallback callback = m_videoShowCallback;
    // One message gives two reports: "True" leads to CLOSE and then SUCCESS, another text to CLOSE
    // and then CANCEL. The second is skipped if the stored callback is empty once the CLOSE
    // handler has run.
    callback(KorvoVideoStatus::CLOSE);
    if (m_videoShowCallback) callback(earned ? KorvoVideoStatus::SUCCESS : KorvoVideoStatus::CANCEL);
}

void KorvoSDKAdapter::onBannerAdLoad() {
    if (m_bannerLoadCallback) m_bannerLoadCallback(true);
    m_bannerLoaded = true;
}

void KorvoSDKAdapter::onBannerAdLoadFail() {
    if (m_bannerLoadCallback) m_bannerLoadCallback(false);
}

void KorvoSDKAdapter::onNativeAdLoaded() {
    Log::Info("[KorvoSDKAdapter] onNativeAdLoaded ----");
    if (m_nativeLoadCallback) m_nativeLoadCallback(true);
}

void KorvoSDKAdapter::onNativeAdLoadFail() {
    Log::Info("[KorvoSDKAdapter] onNativeAdLoadFail ----");
    if (m_nativeLoadCallback) m_nativeLoadCallback(false);
}

// A native banner counts as a banner: it answers the callback of LoadBanner and raises the flag
// that IsReadyBanner returns, as the plain banner does.
void KorvoSDKAdapter::onNativeBannerAdLoaded() {
    if (m_bannerLoadCallback) m_bannerLoadCallback(true);
    m_bannerLoaded = true;
}

void KorvoSDKAdapter::onNativeBannerAdLoadFail() {
    Log::Info("[KorvoSDKAdapter] onNativeBannerAdLoadFail.");
    if (m_bannerLoadCallback) m_bannerLoadCallback(false);
}

void KorvoSDKAdapter::initSuccess() {
    Log::Info("[KorvoSDKAdapter]: sdk init succ");
}
void KorvoSDKAdapter::initFail() {
    Log::Info("[KorvoSDKAdapter]: sdk init Fail.");
}

// --- KorvoShowWatchdog

KorvoShowWatchdog* KorvoShowWatchdog::GetInstance() {
    engine::Engine& engine = engine::GetEngine();
    // Searched for on each call and not kept in a pointer, so a destroyed watchdog is replaced by
    // a new one rather than reached through a dangling pointer.
    if (KorvoShowWatchdog* live = engine.FindObjectOfType<KorvoShowWatchdog>(true)) return live;
    engine::SceneObject& object = engine.CreateObject("KorvoShowWatchdog");
    object.SetHiddenInHierarchy(true);
    KorvoShowWatchdog& w = object.AddComponent<KorvoShowWatchdog>();
    engine.DontDestroyOnLoad(object);
    return &w;
}

void KorvoShowWatchdog::Arm(KorvoSDKAdapter::ShowKind kind) {
    Watch& w = _watch[Index(kind)];
    // Drops what the previous show of this kind left, above all covered, which would make a
    // timeout read as one after the ad's screen.
    w = Watch{};
    w.armed = true;
    // The ad's screen has yet to come up and take the focus; without focus it has come up already.
    if (GetEngine().HasFocus())
        w.deadline = GetEngine().Driver().RealtimeSeconds() + SdkSettings::Current().showWatchdogSeconds;
    else
        w.covered = true;
}

void KorvoShowWatchdog::Disarm(KorvoSDKAdapter::ShowKind kind) {
    _watch[Index(kind)] = Watch{};
}

// Turns focus changes into deadlines. With showCloseGraceSeconds at 5, an ad that takes the focus
// at 102 s has no deadline while it is up; when the game gets the focus back at 130 s, the close
// is due by 135 s.
void KorvoShowWatchdog::OnApplicationFocus(bool focused) {
    const double now = GetEngine().Driver().RealtimeSeconds();
    for (Watch& w : _watch) {
        if (!w.armed) continue;
        if (!focused) {
            // Whatever holds the focus now (the ad, or the player elsewhere) may take its time.
            w.covered = true;
            w.deadline.reset();
        } else {
            // Back in the game: a close still under way arrives within moments.
            w.deadline = now + SdkSettings::Current().showCloseGraceSeconds;
        }
    }
}

// Gives the seconds until the nearest deadline: at 105 s with deadlines at 112 and 130 the result
// is 7. A deadline that has passed gives a negative difference, which is raised to 0.
double KorvoShowWatchdog::RestSeconds() const {
    // Out of focus a show has no deadline: the focus coming back wakes the game, and Check with it.
    double rest = engine::REST_FOREVER;
    const double now = GetEngine().Driver().RealtimeSeconds();
    for (const Watch& w : _watch) {
        if (w.armed && w.deadline) rest = std::min(rest, *w.deadline - now);
    }
    return std::max(0.0, rest);
}

void KorvoShowWatchdog::Check() {
    // Real time, read from the driver: the frame's copy would lag by a frame after a long absence.
    const double now = GetEngine().Driver().RealtimeSeconds();
    for (KorvoSDKAdapter::ShowKind kind :
         {KorvoSDKAdapter::ShowKind::Interstitial, KorvoSDKAdapter::ShowKind::Video}) {
        Watch& w = _watch[Index(kind)];
        if (!w.armed || !w.deadline || now < *w.deadline) continue;
        const bool afterCover = w.covered;
        // The slot is emptied before the report, with covered saved first, because w refers to the
        // slot itself: the callback may start a show of the same kind, and a reset after it would
        // wipe the new watch. Emptying it also keeps the next Check from reporting the same show
        // again.
        w = Watch{};
        KorvoSDKAdapter::Instance()->OnShowWatchdog(kind, afterCover);
    }
}

}  // namespace game::sdk
