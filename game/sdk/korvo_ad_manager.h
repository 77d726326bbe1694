// The ad logic behind the facade: preloads, readiness, shows, reloads with a bounded retry budget,
// the ad analytics events, game audio paused while an ad is on screen, the new player's ad count on
// the first login day and the one-time conversion-value update. Reaches the back end only through
// IKorvoAdInterface (KorvoSDKAdapter).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/task/task.h"
#include "game/common/korvo_scene_singleton.h"
#include "game/sdk/korvo_ad_types.h"

namespace game::sdk {

class KorvoAdManager final : public game::common::KorvoSceneSingleton<KorvoAdManager> {
public:
    bool isCurrCanShowBanner = true;  // the current scene wants a banner
    static constexpr int RETRY_TIMES_COUNT = 3;
    float NativeWidth = 0;
    float NativeHeight = 0;

    // One-time start: back end, then the preload task. Later calls only reapply the log switch.
    void Init();
    // The interstitial show flow; _extraParam is the placement. callback gets exactly one FAIL or
    // CLOSE (and a SHOW before a CLOSE).
    void ShowInterstitial(std::function<void(KorvoIntersitialStatus)> callback,
                          std::string_view _extraParam = "");
    bool IsReadyIntersitial();
    // The rewarded-video show flow; true when the video was handed to the back end.
    bool ShowVideo(std::function<void(KorvoVideoStatus)> _callback, const KorvoVideoPlace& _videoPlace);
    // Asks the back end; a video that is not ready starts loading.
    bool IsReadyVideo();
    bool IsReadyNative();
    bool IsReadyBanner();

    bool ShowNative(float x, float y, float width, float height);
    // Stores the native ad's bounds the first time only.
    void SetNativeBoundsFist(float width, float height);
    void HideNative(bool _clean);

    void LoadInterstitial();
    void LoadVideo();
    void ReloadInterstitial();
    void ReloadVideo();
    void ReloadNative();
    void LoadBanner();
    void ForceReloadBanner();
    void HideBanner(bool _clean);
    void ShowBanner() {}
    void ReLoadBanner() {}
    void LoadNative() {}

    // Counts a shown ad on the first login day; true once the attribution threshold is reached.
    bool IncreateVideoAndIntersitialShowCount(bool _video);
    void CheckIn24UploadToConversionValue();

    // For tests and tools: the retry budgets left.
    int IntersRetryTimes() const { return m_intersRetryTimes; }
    int VideoRetryTimes() const { return m_videoRetryTimes; }
    bool IsInitialized() const { return m_initialized; }

private:
    engine::task::Task LoadAds();
    // False only when the device reports no network at all.
    static bool IsReachable();

    int m_bannerRetryTimes = RETRY_TIMES_COUNT;
    int m_intersRetryTimes = RETRY_TIMES_COUNT;
    int m_videoRetryTimes = RETRY_TIMES_COUNT;
    int m_nativeRetryTimes = RETRY_TIMES_COUNT;
    bool m_initialized = false;
    IKorvoAdInterface* korvoAds = nullptr;  // the adapter service, which lives for the run
};

}  // namespace game::sdk
