// Two things differ from the plain reading of the ad flow, both to keep the game from stalling:
// - A request before Init has set the back end is answered as "not ready" (FAIL to the caller, no
//   load), so a game that asks too early still gets its callback.
// - A rewarded video that fails after it started showing resumes the game audio too; only a close
//   would otherwise resume it, and a failed show (the watchdog's included) has no close.
#include "game/sdk/korvo_ad_manager.h"

#include <cmath>
#include <string>

#include "engine/core/saturating.h"
#include "engine/core/engine.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/platform/device_info.h"
#include "game/sdk/audio_adaper.h"
#include "game/sdk/korvo_analytics_manager.h"
#include "game/sdk/korvo_online_param.h"
#include "game/sdk/korvo_sdk_adapter.h"
#include "game/sdk/korvo_utils.h"
#include "game/sdk/korvo_utils_inner.h"
#include "game/sdk/kv_ios_ad_manager.h"
#include "game/sdk/static_online_params.h"
#include "game/sdk/static_other_config.h"
#include "game/sdk/static_strings_event.h"
#include "game/sdk/static_strings_prefs.h"

namespace game::sdk {
namespace {

using engine::Format;
using engine::Log;
using namespace StaticStringsEvent;
namespace Prefs = StaticStringsPrefs;

KorvoAnalyticsManager& Analytics() {
    return *KorvoAnalyticsManager::Instance();
}

// A key that was never saved reads as the text "0", so the warning is left for stored text that
// does not parse. Either way the caller gets a usable number.
float ParseStoredFloat(std::string_view key) {
    const std::string text = KorvoUtils::GetPrefsStringByKey(key, "0");
    float value = 0;
    if (ParseParamFloat(text, value)) return value;
    Log::Warn(Format("[KorvoAdManager] stored {} is '{}', not a number; using 0", key, text));
    return 0;
}

// Writes the text that ParseStoredFloat reads back at the next start.
std::string FloatText(float v) {
    return Format("{}", v);
}

}  // namespace

// A missing DeviceInfo service counts as reachable, so loads still go ahead where nothing can
// report the network state.
bool KorvoAdManager::IsReachable() {
    const engine::platform::DeviceInfo* device = engine::Service<engine::platform::DeviceInfo>::TryGet();
    return !device || device->InternetReachability() != engine::platform::NetworkReachability::NotReachable;
}

void KorvoAdManager::Init() {
    // The SDK's log switch. Our log is on unless a tool turned stderr off, so only "off" acts.
    if constexpr (!StaticOtherConfig::IsDebugLog) engine::Log::SetStderr(false);
    // The flag is set before the work below, so a nested or repeated call cannot start a second
    // preload task.
    if (m_initialized) return;
    m_initialized = true;
    // Sizes saved by an earlier run come back first; a value other than 0 makes
    // SetNativeBoundsFist keep them.
    NativeWidth = ParseStoredFloat(Prefs::NativeWidthSaved);
    NativeHeight = ParseStoredFloat(Prefs::NativeHeightSaved);
    // The pointer must be set before LoadAds runs, because LoadVideo and LoadInterstitial return
    // without a request while it is null.
    korvoAds = KorvoSDKAdapter::Instance();
    korvoAds->Init();
    Log::Info("[KorvoAdManager] before loadads.");
    StartTask(LoadAds());
}

// Requests the video first and the interstitial two seconds later, so the two loads do not begin
// together. Each one then runs its own retry chain through its load callback.
engine::task::Task KorvoAdManager::LoadAds() {
    Log::Info("[KorvoAdManager] IEnumerator LoadAds.");
    Log::Info("[KorvoAdManager] 初始化激励视频");
    LoadVideo();
    co_await engine::task::WaitSeconds(2);
    Log::Info("[KorvoAdManager] 初始化插屏");
    LoadInterstitial();
    co_await engine::task::WaitSeconds(2);
}

// --- loading and retries

void KorvoAdManager::LoadInterstitial() {
    // Being offline ends the attempt with no callback and no retry. The next ShowInterstitial that
    // finds nothing ready asks again.
    if (!IsReachable()) {
        Log::Info("Korvo: Don't load interstitial for NetworkReachability.NotReachable");
        return;
    }
    if (!korvoAds) return;
    // The answer can arrive long after this call, so the callback captures nothing and looks the
    // manager up when it runs. A success refills the retry budget; a failure goes to
    // ReloadInterstitial, which may call this method again.
    korvoAds->LoadInterstitial([](bool success) {
        KorvoAdManager* self = KorvoAdManager::Instance();
        if (success) {
            Log::Info("加载插屏广告成功");
            self->m_intersRetryTimes = RETRY_TIMES_COUNT;
        } else {
            Log::Info(Format("加载插屏广告失败，重新加载：{}", self->m_intersRetryTimes));
            self->ReloadInterstitial();
        }
    });
}

void KorvoAdManager::LoadVideo() {
    if (!IsReachable()) {
        Log::Info("Korvo: Don't load video for NetworkReachability.NotReachable");
        return;
    }
    if (!korvoAds) return;
    korvoAds->LoadVideo([](bool success) {
        KorvoAdManager* self = KorvoAdManager::Instance();
        if (success)
            self->m_videoRetryTimes = RETRY_TIMES_COUNT;
        else
            self->ReloadVideo();
    });
}

// Retries at once, without a delay, until the budget is spent. From 3, failures leave 2, 1 and 0,
// each with a new load; the fourth failure in a row only refills the budget to 3 and stops. That
// makes four loads in one chain. A retry is paid for before LoadInterstitial checks the network.
void KorvoAdManager::ReloadInterstitial() {
    Log::Info(Format("Korvo: ReLoadInterstitial, times:{}", m_intersRetryTimes));
    if (m_intersRetryTimes <= 0) {
        m_intersRetryTimes = RETRY_TIMES_COUNT;
        return;
    }
    --m_intersRetryTimes;
    LoadInterstitial();
}

// Works like ReloadInterstitial but checks the network before touching the budget: with 2 retries
// left, a failure while offline leaves 2 and ends the chain.
void KorvoAdManager::ReloadVideo() {
    Log::Info(Format("Korvo: ReLoadVideo, times : {}", m_videoRetryTimes));
    if (!IsReachable()) {
        Log::Info("Korvo: Don't Reload video for NetworkReachability.NotReachable");
        return;
    }
    if (m_videoRetryTimes <= 0) {
        m_videoRetryTimes = RETRY_TIMES_COUNT;
        return;
    }
    --m_videoRetryTimes;
    LoadVideo();
}

void KorvoAdManager::ReloadNative() {
    Log::Info(Format("Korvo: ReloadNative. times : {}", m_nativeRetryTimes));
    if (m_nativeRetryTimes <= 0)
        m_nativeRetryTimes = RETRY_TIMES_COUNT;
    else
        --m_nativeRetryTimes;
}

void KorvoAdManager::LoadBanner() {
    Log::Info("Korvo: LoadBanner");
}
void KorvoAdManager::ForceReloadBanner() {
    Log::Info("Korvo: ForceReloadBanner");
}
void KorvoAdManager::HideBanner(bool _clean) {
    Log::Info(Format("in KorvoAdManager, HideBanner, _clean:{}", _clean ? "True" : "False"));
}

// --- readiness

bool KorvoAdManager::IsReadyIntersitial() {
    // The null test gives false before Init. Unlike IsReadyVideo, asking here has no side effect
    // and starts no load.
    const bool ready = korvoAds && korvoAds->IsReadyIntersitial();
    Log::Info(Format("[KorvoAdManager] isReadyInter : {}", ready ? "True" : "False"));
    return ready;
}

// Every false answer also calls LoadVideo, so a caller that polls this repeats the request. Before
// Init that call returns without doing anything.
bool KorvoAdManager::IsReadyVideo() {
    if (korvoAds && korvoAds->IsReadyVideo()) {
        Log::Info("[KorvoAdManager] IsReadyVideo = true. ");
        return true;
    }
    LoadVideo();
    Log::Info("[KorvoAdManager] IsReadyVideo = false. ");
    return false;
}

bool KorvoAdManager::IsReadyNative() {
    return korvoAds && korvoAds->IsReadyNative();
}
bool KorvoAdManager::IsReadyBanner() {
    return korvoAds && korvoAds->IsReadyBanner();
}

// --- interstitial

void KorvoAdManager::ShowInterstitial(std::function<void(KorvoIntersitialStatus)> callback,
                                      std::string_view _extraParam) {
    Log::Info("[KorvoAdManager] Show Interstitial ");
    // The status callback outlives this call, so the placement is copied; the view's text may be
    // gone by then.
    const std::string place(_extraParam);
    if (!korvoAds) {
        Log::Warn(
            "[KorvoAdManager] an interstitial was asked for before the SDK started; answered as not ready");
        if (callback) callback(KorvoIntersitialStatus::FAIL);
        return;
    }
    // The caller gets its FAIL inside this call, before the load is requested. That load serves a
    // later request, since this one has already been answered.
    if (!korvoAds->IsReadyIntersitial()) {
        if (callback) callback(KorvoIntersitialStatus::FAIL);
        Analytics().LogEventByUmeng(Event_Sort_KRInner_isready_iv_failure);
        LoadInterstitial();
        return;
    }
    Analytics().LogEventByUmeng(Event_Sort_KRInner_isready_iv_success);
    // The callback is moved into the lambda, so the early answers above must come before this
    // line, and nothing after it may use the parameter.
    korvoAds->ShowIntersitial([callback = std::move(callback), place](KorvoIntersitialStatus status) {
        KorvoAdManager* self = KorvoAdManager::Instance();
        switch (status) {
            case KorvoIntersitialStatus::FAIL:
            // Both endings share this path: the caller's callback runs between the audio reset and
            // the return of the game sound, then the next interstitial is requested. FAIL adds its
            // own event at the end.
            case KorvoIntersitialStatus::CLOSE:
                AudioAdaper::Reset();
                if (callback) callback(status);
                AudioAdaper::SetGameSound();
                self->LoadInterstitial();
                if (status == KorvoIntersitialStatus::FAIL)
                    Analytics().LogEventByUmeng(Event_Sort_KRInner_iv_ad_show_failed,
                                                Event_Type_KRInner_ad_position, place);
                break;
            case KorvoIntersitialStatus::SHOW:
                AudioAdaper::Pause();
                Log::Info("[KorvoAdManager] UMENG 插屏SHOW上报");
                // An empty placement makes this event drop out inside LogEventByUmeng, while the
                // plain event after it is still sent.
                Analytics().LogEventByUmeng(Event_Sort_KRInner_iv_ad_show, Event_Type_KRInner_ad_position,
                                            place);
                Analytics().LogEventByUmeng(Event_Sort_KRInner_ivrv_ad_show);
                // Ads are counted when they appear on screen, not when they are asked for, so a
                // request that never shows leaves the new-player count alone.
                self->CheckIn24UploadToConversionValue();
                self->IncreateVideoAndIntersitialShowCount(false);
                break;
        }
    });
}

// --- rewarded video

bool KorvoAdManager::ShowVideo(std::function<void(KorvoVideoStatus)> _callback,
                               const KorvoVideoPlace& _videoPlace) {
    // Copied because the statuses can arrive after the caller's place record is gone.
    const std::string place = _videoPlace.ClickPlace;
    // Sent before the readiness test, so every request counts as a click; each click is then
    // followed by exactly one of the isready success or failure events.
    Analytics().LogEventByUmeng(Event_Sort_KRInner_ad_button_click, Event_Type_KRInner_ad_position, place);
    // The null test covers calls before Init. In this branch FAIL reaches the caller before
    // ShowVideo returns false, so the callback must be ready to run during the call.
    if (!korvoAds || !korvoAds->IsReadyVideo()) {
        if (_callback) _callback(KorvoVideoStatus::FAIL);
        Log::Info("Korvo: Don't show Video for hasAdReady is NO");
        Analytics().LogEventByUmeng(Event_Sort_KRInner_isready_rv_failure, Event_Type_KRInner_ad_position,
                                    place);
        LoadVideo();
        return false;
    }
    Analytics().LogEventByUmeng(Event_Sort_KRInner_isready_rv_success, Event_Type_KRInner_ad_position, place);
    // Every status is passed on to the caller after the switch has done the manager's own work, so
    // audio and reloads are already handled when the caller's code runs.
    korvoAds->ShowVideo([callback = std::move(_callback), place](KorvoVideoStatus status) {
        KorvoAdManager* self = KorvoAdManager::Instance();
        switch (status) {
            // No load starts here; the next IsReadyVideo or ShowVideo that finds no video ready
            // requests one.
            case KorvoVideoStatus::FAIL:
                // A video that fails after it showed would otherwise leave the game silent.
                AudioAdaper::SetGameSound();
                Analytics().LogEventByUmeng(Event_Sort_KRInner_rv_ad_show_fail,
                                            Event_Type_KRInner_ad_position, place);
                break;
            case KorvoVideoStatus::SHOW:
                AudioAdaper::Pause();
                Log::Info("UMENG 播激励视频上报打点");
                Analytics().LogEventByUmeng(Event_Sort_KRInner_rv_ad_show, Event_Type_KRInner_ad_position,
                                            place);
                Analytics().LogEventByUmeng(Event_Sort_KRInner_ivrv_ad_show);
                self->CheckIn24UploadToConversionValue();
                self->IncreateVideoAndIntersitialShowCount(true);
                break;
            // The next video is requested as soon as this one closes, before the caller hears of
            // it. The reward result follows as SUCCESS or CANCEL.
            case KorvoVideoStatus::CLOSE:
                AudioAdaper::SetGameSound();
                self->LoadVideo();
                break;
            // These come after CLOSE, which has already restored the sound and started the next
            // load, so they are only passed on.
            case KorvoVideoStatus::SUCCESS:
            case KorvoVideoStatus::CANCEL:
                break;
        }
        if (callback) callback(status);
    });
    // Tells only that the back end took the request; a FAIL can still follow through the callback.
    return true;
}

// --- native

bool KorvoAdManager::ShowNative(float x, float y, float width, float height) {
    Log::Info("ShowNative()");
    Log::Info("[KorvoAdManager] ShowNative with frame, before isReadyNative");
    // A true answer also proves that korvoAds is set, which is why the call below needs no null
    // test.
    if (!IsReadyNative()) return false;
    Log::Info(Format("Korvo: ShowNative, x : {} , y : {} , width : {} , height : {}", x, y, width, height));
    korvoAds->ShowNative(x, y, width, height);
    return true;
}

void KorvoAdManager::SetNativeBoundsFist(float width, float height) {
    // One nonzero side is enough to count as set. After 320 x 250 is stored, a later 300 x 200 is
    // ignored, in later runs too, because Init reads the saved pair back. Call this after Init:
    // before it both fields are still 0 and a saved size would be overwritten.
    if (!KorvoUtils::FloatEqual(NativeWidth, 0) || !KorvoUtils::FloatEqual(NativeHeight, 0)) return;
    Log::Info(Format("inner ---- SetNativeBoundsFist, width : {} , height : {}", width, height));
    NativeWidth = width;
    NativeHeight = height;
    KorvoUtils::SavePrefsStringByKeyValue(Prefs::NativeWidthSaved, FloatText(width));
    KorvoUtils::SavePrefsStringByKeyValue(Prefs::NativeHeightSaved, FloatText(height));
}

void KorvoAdManager::HideNative(bool _clean) {
    if (korvoAds) korvoAds->RemoveNative(_clean);
}

// --- new-player bookkeeping

bool KorvoAdManager::IncreateVideoAndIntersitialShowCount(bool _video) {
    // After the first login day nothing is counted and the answer is false, even if the threshold
    // was reached earlier.
    if (!KorvoUtilsInner::Instance()->isFirstDayLogin) return false;
    const char* key = _video ? Prefs::VideoShowCount : Prefs::IntersitialShowCount;
    // Videos and interstitials have separate stored counts that survive a restart; their sum is
    // what meets the threshold. The additions stop at the integer limit instead of wrapping to a
    // negative total.
    KorvoUtils::SavePrefsIntByKeyValue(key, engine::SaturatingAdd(KorvoUtils::GetPrefsIntByKey(key, 0), 1));
    const int total = engine::SaturatingAdd(KorvoUtils::GetPrefsIntByKey(Prefs::VideoShowCount, 0),
                                            KorvoUtils::GetPrefsIntByKey(Prefs::IntersitialShowCount, 0));
    const int threshold = StaticOnlineParams::NewUserAdsCountOnlineParams().ReadInt();
    Log::Info(Format("激励视频+插屏次数：{}, rv onlineCount : {} , iv onlineCount : {}", total,
                     StaticOnlineParams::NewUserRVCountOnlineParams().DefaultValue(), threshold));
    // With a threshold of 5 and a stored total of 4, the next show makes 5, sends the Tenjin event
    // and stores the flag. The sixth show finds the flag at 1 and sends nothing, but still returns
    // true.
    if (total >= threshold) {
        if (KorvoUtils::GetPrefsIntByKey(Prefs::HasTenjinUploadADSCount, 0) == 0) {
            Log::Info(Format("看视频广告达到{}次，上报tenjin. ", total));
            Analytics().LogEvent(KorvoLogType::Tenjin, Event_Tenjin_KRInner_NewUserAdsCount);
        }
        KorvoUtils::SavePrefsIntByKeyValue(Prefs::HasTenjinUploadADSCount, 1);
    }
    return total >= threshold;
}

void KorvoAdManager::CheckIn24UploadToConversionValue() {
    Log::Info("CheckIn24UploadToConversionValue");
    // The stored flag limits the update to one, across runs as well. A player who is not new
    // leaves here without the flag being written.
    if (KorvoUtils::GetPrefsIntByKey(Prefs::Has24UploadToConversionValue, 0) == 1 || !KorvoUtils::isNewUser())
        return;
    Log::Info("UpdateConversionValue 000011");
    KViOSAdManager::Instance()->UpdateConversionValue("000011");
    // Stored after the update call, so a run that ends between the two repeats the update instead
    // of losing it.
    KorvoUtils::SavePrefsIntByKeyValue(Prefs::Has24UploadToConversionValue, 1);
}

}  // namespace game::sdk
