// IAdManager<T>: the base of an ad manager over an ad-mediation SDK, as the game's own ad layer
// would build one (a concrete manager supplies the abstract operations). Nothing in the game
// derives from it: every ad goes through the publisher SDK facade. MaxManager holds the ad units
// of both platforms and does nothing at run time.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/task/task.h"
#include "game/common/scene_singleton.h"
#include "game/services/ad_units.h"

namespace game::services {

// Checks ad units and readiness before passing each request to the virtual operations of a derived
// class. The intended cycle is initialise, load, show, then reload from an event handler: the
// On... handlers clear the showing flag and request the next ad. Apart from the banner listener
// added in ShowBanner, this base subscribes none of its handlers, so reloads and flag resets
// happen only once a derived class connects them through the Add...Listener operations. Rewarded
// ads are addressed by index when loaded first or shown, and by ad unit id when an event triggers
// a reload.
template <class T>
class IAdManager : public game::common::SceneSingleton<T> {
public:
    using Listener = std::function<void(const void*, const void*)>;
    using RewardListener = std::function<void(const std::string&, const void*)>;

    // --- read from the Android units
    std::optional<std::string> InterstitialAdUnitId() const { return AndroidAdUnits().Interstitial(); }
    // Entries can be empty, and an entry's position is the index that HasRewared and
    // _LoadRewardedAd take.
    std::vector<std::optional<std::string>> RewardedAdUnitIds() const { return AndroidAdUnits().Rewards(); }
    std::optional<std::string> BannerAdUnitId() const { return AndroidAdUnits().Banner(); }
    bool HasInterstitial() const { return AndroidAdUnits().HasInterstitial(); }
    bool HasBanner() const { return AndroidAdUnits().HasBanner(); }
    bool HasRewared(int index) const { return AndroidAdUnits().HasRewared(index); }
    bool IsShowingVideoAd() const { return _IsShowingVideoAd; }

    void ShowInterstitial(const std::function<void()>& actionIfAdNotInited,
                          const std::function<void()>& actionForDebug) {
        (void)actionForDebug;
        // The unit is tested first, so IsInterstitialReady is not asked when no interstitial is
        // configured. On either refusal the flag stays as it was and only the callback runs.
        if (!HasInterstitial() || !IsInterstitialReady()) {
            if (actionIfAdNotInited) actionIfAdNotInited();
            return;
        }
        // Raised before the call, so that a failure handler running inside _ShowInterstitial can
        // lower it without being overwritten afterwards.
        _IsShowingVideoAd = true;
        _ShowInterstitial();
    }
    void InitializeInterstitialAds() {
        // Without a unit neither the set-up nor the first load reaches the derived class.
        if (!HasInterstitial()) return;
        _InitializeInterstitialAds();
        LoadInterstitial();
    }
    void LoadInterstitial() {
        // The unit is checked again here because the retry timer and the event handlers call this
        // directly, without passing through InitializeInterstitialAds.
        if (HasInterstitial()) _LoadInterstitial();
    }
    void ShowReward(const std::function<void()>& actionIfAdNotInited,
                    const std::function<void()>& actionForDebug, int index = 0) {
        (void)actionForDebug;
        // No HasRewared check is made here, so the derived class's IsRewardedAdReady decides for
        // every index, including one outside the list.
        if (!IsRewardedAdReady(index)) {
            if (actionIfAdNotInited) actionIfAdNotInited();
            return;
        }
        _IsShowingVideoAd = true;
        ShowRewardedAd(index);
    }
    void InitializeRewardedAds() {
        // Only an empty list stops the set-up. A list with unusable entries still gets it, and
        // LoadRewardedAd then skips those entries.
        if (AndroidAdUnits().Rewards().empty()) return;
        _InitializeRewardedAds();
        LoadRewardedAd();
    }
    void LoadRewardedAd() {
        // Skipped entries keep their index: of three units with the middle one rejected by
        // HasRewared, 0 and 2 are loaded.
        for (int i = 0; i < static_cast<int>(AndroidAdUnits().Rewards().size()); ++i)
            if (HasRewared(i)) _LoadRewardedAd(i);
    }
    // The id is taken by value because the coroutine resumes after the handler that started it has
    // returned, when a reference to the handler's argument could dangle.
    engine::task::Task LoadRewardedAdEnum(std::string adUnitId, float delay) {
        co_await engine::task::WaitSeconds(delay);
        _LoadRewardedAd(adUnitId);
    }
    void ShowBanner() {
        engine::Log::Info("ShowBanner");
        if (!HasBanner()) return;
        ShowBannerAd();
        // Shows the banner again when a load finishes, which covers a ShowBanner call made before
        // the banner had arrived.
        AddOnBannerAdLoadedEventListener([this](const void*, const void*) { ShowBannerAd(); });
    }
    void InitializeBannerAds() {
        if (!HasBanner()) return;
        _InitializeBannerAds();
        engine::Log::Info("InitializeBannerAds");
    }

    // --- supplied by a concrete manager
    virtual const AdUnits& AndroidAdUnits() const = 0;
    virtual const AdUnits& IOSAdUnits() const = 0;
    virtual void Initialize() = 0;
    virtual bool IsInterstitialReady() = 0;
    virtual void _ShowInterstitial() = 0;
    virtual void _InitializeInterstitialAds() = 0;
    virtual void _LoadInterstitial() = 0;
    virtual void OnInterstitialLoadedEvent(const void*, const void*) {}
    // Tries again after three seconds through LoadInterstitial. If that load fails too, its event
    // schedules another, so retries go on at this pace with no limit.
    virtual void OnInterstitialFailedEvent(const void*, const void*) {
        this->Invoke("LoadInterstitial", 3.0f, [this] { LoadInterstitial(); });
    }
    virtual void OnInterstitialFailedToDisplayEvent(const void*, const void*) {
        // ShowInterstitial raised the flag before the attempt, so a display that fails has to
        // lower it here.
        _IsShowingVideoAd = false;
        LoadInterstitial();
    }
    virtual void OnInterstitialDismissedEvent(const void*, const void*) {
        _IsShowingVideoAd = false;
        // The dismissed ad has been used, so the next one is requested at once to be ready for a
        // later show.
        LoadInterstitial();
    }
    virtual void AddOnInterstitialLoadedEventListener(Listener) = 0;
    virtual void AddOnInterstitialFailedEventListener(Listener) = 0;
    virtual void AddOnInterstitialFailedToDisplayEventListener(Listener) = 0;
    virtual void AddOnInterstitialDismissedEventListener(Listener) = 0;
    virtual void _InitializeRewardedAds() = 0;
    virtual void _LoadRewardedAd(int index) = 0;
    // Reloads use this overload, since the rewarded events carry the unit's id and not its index.
    virtual void _LoadRewardedAd(const std::string& adUnitId) = 0;
    virtual bool IsRewardedAdReady(int index = 0) = 0;
    virtual void ShowRewardedAd(int index) = 0;
    virtual void OnRewardedAdLoadedEvent(const std::string&, const void*) {}
    // Only the unit that failed is loaded again, three seconds later; the other rewarded units are
    // left alone.
    virtual void OnRewardedAdFailedEvent(const std::string& adUnitId, const void*) {
        this->StartTask(LoadRewardedAdEnum(adUnitId, 3.0f));
    }
    virtual void OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId, const void*) {
        _IsShowingVideoAd = false;
        // A zero delay sends the immediate reload through the same coroutine as the delayed retry.
        this->StartTask(LoadRewardedAdEnum(adUnitId, 0.0f));
    }
    virtual void OnRewardedAdDisplayedEvent(const std::string&, const void*) {}
    virtual void OnRewardedAdClickedEvent(const std::string&, const void*) {}
    virtual void OnRewardedAdDismissedEvent(const std::string& adUnitId, const void*) {
        _IsShowingVideoAd = false;
        this->StartTask(LoadRewardedAdEnum(adUnitId, 0.0f));
    }
    // Lowers the flag but requests no new ad; that is left to the dismissal handler.
    virtual void OnRewardedAdReceivedRewardEvent(const std::string&, const void*) {
        _IsShowingVideoAd = false;
    }
    virtual void AddOnRewardedAdLoadedEventListener(RewardListener, int index = 0) = 0;
    virtual void AddOnRewardedAdFailedEventListener(RewardListener, int index = 0) = 0;
    virtual void AddOnRewardedAdFailedToDisplayEventListener(RewardListener, int index = 0) = 0;
    virtual void AddOnRewardedAdDisplayedEventListener(RewardListener, int index = 0) = 0;
    virtual void AddOnRewardedAdClickedEventListener(RewardListener, int index = 0) = 0;
    virtual void AddOnRewardedAdDismissedEventListener(RewardListener, int index = 0) = 0;
    virtual void AddOnRewardedAdReceivedRewardEventListener(RewardListener, int index = 0) = 0;
    virtual void ShowBannerAd() = 0;
    virtual void _InitializeBannerAds() = 0;
    virtual void OnBannerAdLoadedEvent(const void*, const void*) {}
    virtual void OnBannerAdFailedToLoadEvent(const void*, const void*) {}
    virtual void OnBannerAdOpenedEvent(const void*, const void*) {}
    virtual void OnBannerAdClosedEvent(const void*, const void*) {}
    virtual void AddOnBannerAdLoadedEventListener(Listener) = 0;
    virtual void AddOnBannerAdFailedToLoadEventListener(Listener) = 0;
    virtual void AddOnBannerAdOpenedEventListener(Listener) = 0;
    virtual void AddOnBannerAdClosedEventListener(Listener) = 0;

protected:
    // A derived class that overrides this must call it, or Initialize is not run from here. Only
    // an owner without a parent is marked to survive scene loads.
    void OnStart() override {
        Initialize();
        if (!this->Owner().Parent()) engine::DontDestroyOnLoad(this->Owner());
        engine::Log::Info("Start IAdManager");
    }

    // Raised just before an interstitial or rewarded ad is shown, and lowered on failed display,
    // dismissal or reward. Banners do not touch it.
    bool _IsShowingVideoAd = false;
};

// The ad units of both platforms, filled in the scene; nothing at run time.
class MaxManager final : public engine::Component {
public:
    AdUnits androidAdUnits;
    AdUnits iOSAdUnits;
};

}  // namespace game::services
