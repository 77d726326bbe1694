// The vocabulary between the ad logic and its back end: status enumerations, the placement record
// of a rewarded video, and IKorvoAdInterface, the operations every ad back end offers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace game::sdk {

enum class KorvoIntersitialStatus : std::int32_t { SHOW = 0, FAIL = 1, CLOSE = 2 };
enum class KorvoVideoStatus : std::int32_t { SUCCESS = 0, FAIL = 1, CANCEL = 2, SHOW = 3, CLOSE = 4 };

std::string_view ToString(KorvoIntersitialStatus status);
std::string_view ToString(KorvoVideoStatus status);

// Where a rewarded video was asked for; the ad events take "ad_position" from ClickPlace.
struct KorvoVideoPlace {
    std::string ClickPlace;
    std::string ShowPlace;
    std::string RewardPlace;
    KorvoVideoPlace(std::string clickPlace, std::string showPlace, std::string rewardPlace)
        : ClickPlace(std::move(clickPlace)),
          ShowPlace(std::move(showPlace)),
          RewardPlace(std::move(rewardPlace)) {}
};

using LoadCallback = std::function<void(bool)>;
using VideoShowCallback = std::function<void(KorvoVideoStatus)>;
using IntersitialShowCallback = std::function<void(KorvoIntersitialStatus)>;

// An ad back end. Each Load/Show call replaces the callback the back end keeps for that kind, so a
// status report always goes to the most recent caller.
class IKorvoAdInterface {
public:
    virtual ~IKorvoAdInterface() = default;
    virtual void Init() = 0;
    virtual void LoadBanner(LoadCallback _callback) = 0;
    virtual void LoadInterstitial(LoadCallback _callback) = 0;
    virtual void LoadVideo(LoadCallback _callback) = 0;
    virtual void LoadNative(LoadCallback _callback) = 0;
    // Reports SHOW, FAIL, CLOSE and, after CLOSE, SUCCESS (reward earned) or CANCEL.
    virtual void ShowVideo(VideoShowCallback _callback) = 0;
    // Reports SHOW, FAIL, CLOSE.
    virtual void ShowIntersitial(IntersitialShowCallback _callback) = 0;
    virtual void ShowBanner() = 0;
    // The native ad's screen rectangle in pixels.
    virtual void ShowNative(float x, float y, float width, float height) = 0;
    virtual void RemoveBanner(bool clean) = 0;
    virtual void RemoveNative(bool isClean) = 0;
    virtual bool IsReadyVideo() = 0;
    virtual bool IsReadyIntersitial() = 0;
    virtual bool IsReadyBanner() = 0;
    virtual bool IsReadyNative() = 0;
};

}  // namespace game::sdk
