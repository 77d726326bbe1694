// RemoteConfigDataStore: the game's tunable values, each under its remote property name with its
// default. Readers take a value at the moment they need it:
//   RemoteConfigDataStore::Instance()->StageIdList.Value
// No remote configuration service is connected, so every value keeps its default for the run; the
// hooks a service would use (IsAlreadyFetched, OnFetched, SetDefaults) are here all the same.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/rx/observable.h"
#include "engine/rx/subject.h"
#include "engine/rx/unit.h"
#include "game/common/scene_singleton.h"

namespace game::services {

class RemoteConfigDataStore final : public game::common::SceneSingleton<RemoteConfigDataStore> {
public:
    // One tunable: the name a remote service knows it by, and its value.
    template <class T>
    struct RemoteConfigDataSet {
        std::string PropertyName;
        T Value;
    };

    using DefaultValue = std::variant<std::int32_t, float, bool, std::string>;

    RemoteConfigDataSet<std::int32_t> InterstitialFirstShow{"InterstitialFirstShow", 4};
    RemoteConfigDataSet<float> InterstitialInterval{"InterstitialInterval", 25.0f};  // seconds
    RemoteConfigDataSet<float> RoomBtnFirstShow{"RoomBtnFirstShow", 31.0f};          // a level
    RemoteConfigDataSet<std::vector<std::int32_t>> ConversionPlayTimes{"ConversionPlayTimes",
                                                                       {5, 10, 20, 30}};
    RemoteConfigDataSet<std::vector<std::int32_t>> StageIdList{"StageIdList", DefaultStageIdList()};
    RemoteConfigDataSet<std::vector<std::int32_t>> PushTextNumberList{"PushTextNumberList",
                                                                      {1, 2, 3, 4, 5, 6, 7, 8}};
    RemoteConfigDataSet<std::vector<std::int32_t>> PushHourList{"PushHourList",
                                                                {12, 24, 48, 72, 96, 120, 144, 168}};
    RemoteConfigDataSet<std::int32_t> PushTimeDecreasing{"PushTimeDecreasing", 6};
    RemoteConfigDataSet<bool> IsGifAniBeforeActive{"IsGifAniBeforeActive", true};
    RemoteConfigDataSet<bool> IsGifAniAfterActive{"IsGifAniAfterActive", false};
    RemoteConfigDataSet<std::string> OurNewAppGifURL{"OurNewAppGifURL", OUR_NEW_APP_GIF_URL};
    RemoteConfigDataSet<std::string> OurNewAppStoreURL{"OurNewAppStoreURL", OUR_NEW_APP_STORE_URL};
    RemoteConfigDataSet<std::string> OurNewAppName{"OurNewAppName", "Plumwick"};
    RemoteConfigDataSet<bool> IsOurNewAppClipVisible{"IsOurNewAppClipVisible", true};
    RemoteConfigDataSet<float> HintAnimationDelay{"HintAnimationDelay", 3.0f};
    RemoteConfigDataSet<bool> IsChangingPresentBoxToNextSkin{"IsChangingPresentBoxToNextSkin", false};
    RemoteConfigDataSet<bool> BgmDefaultON{"BgmDefaultON", true};
    RemoteConfigDataSet<std::string> PushIcon{"PushIcon", "icon_s"};
    RemoteConfigDataSet<std::int32_t> SkinProgressCount{"SkinProgressCount", 10};

    // Build settings: where the promoted app's animation and store page live (CMake's
    // DRAWFIX_PROMO_GIF_URL and DRAWFIX_PROMO_STORE_URL).
    static const char* const OUR_NEW_APP_GIF_URL;
    static const char* const OUR_NEW_APP_STORE_URL;

    // The stage of each level in play order: every id from 1 to 200 but 50, 75 and 127.
    static std::vector<std::int32_t> DefaultStageIdList();

    // Raised when a remote service delivers values; never, while none is connected.
    engine::rx::Observable<engine::rx::Unit> OnFetched() const { return _fetched.AsObservable(); }
    bool IsAlreadyFetched() const { return _isAlreadyFetched; }

    // The 19 defaults in declaration order, as a remote service takes them (lists as "5,10,20,30").
    std::vector<std::pair<std::string, DefaultValue>> SetDefaults() const;

protected:
    void OnStart() override;

private:
    engine::rx::Subject<engine::rx::Unit> _fetched;
    bool _isAlreadyFetched = false;
};

}  // namespace game::services
