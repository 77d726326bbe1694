// The SDK layer's one door to the three analytics services: plain events to GameAnalytics and
// Tenjin chosen by KorvoLogType flags, Umeng events with optional text parameters, and the
// analytics start-up (online parameters, GameAnalytics, the login-day bookkeeping).
#pragma once

#include <string>
#include <string_view>

#include "game/common/korvo_scene_singleton.h"
#include "game/sdk/analytics_service.h"

namespace game::sdk {

enum class KorvoLogType : int { GA = 1, Tenjin = 64 };
inline KorvoLogType operator|(KorvoLogType a, KorvoLogType b) {
    return static_cast<KorvoLogType>(static_cast<int>(a) | static_cast<int>(b));
}

// The GameAnalytics objects' marker components (the settings component tells whether one exists).
class GameAnalytics final : public engine::Component {};
class GA_SpecialEvents final : public engine::Component {};

class KorvoAnalyticsManager final : public game::common::KorvoSceneSingleton<KorvoAnalyticsManager> {
public:
    bool isInitTenjin = false;

    // Analytics start-up; once, from KorvoSDKManager::initAnalytics.
    void Init();
    void InitGA();
    void InitUmeng() {}
    void InitTenjin() {}
    void InitTenjinInner() {}
    void GetRemoteConfigOnline();

    // A plain event to the services whose flags are set; an empty label means none.
    void LogEvent(KorvoLogType _logType, std::string_view _eventName, std::string_view _label = {});

    // Umeng, without parameters.
    void LogEventByUmeng(std::string_view _eventSort);
    // Umeng with parameters in this order; an empty list sends the event without any.
    void LogEventByUmeng(std::string_view _eventSort, const EventParams& _eventDic);
    // Umeng with one or two parameters; nothing is sent when any part is empty.
    void LogEventByUmeng(std::string_view _eventSort, std::string_view _key, std::string_view _value);
    void LogEventByUmeng(std::string_view _eventSort, std::string_view _key01, std::string_view _value01,
                         std::string_view _key02, std::string_view _value02);
    // "ad_button_show" with "ad_position" = the placement: a rewarded-video button became visible.
    void LogEventByUmengAdShow(std::string_view _adShow);
};

}  // namespace game::sdk
