/*
 * Passes events from the game to GameAnalytics, Tenjin and Umeng and starts up the analytics side.
 * Each send looks its service up at that moment through Client, so a service that is not there
 * costs only the send, and the log line is still written. The Umeng overloads that take separate
 * keys and values check them, then join in the one that takes a parameter list. Init runs the
 * start-up steps in a fixed order, with the online parameters' data set up before GameAnalytics
 * starts.
 */
#include "game/sdk/korvo_analytics_manager.h"

#include "engine/core/engine.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/platform/device_info.h"
#include "game/sdk/korvo_utils_inner.h"
#include "game/sdk/static_online_params.h"
#include "game/sdk/static_strings_event.h"
#include "game/sdk/static_strings_key.h"

namespace game::sdk {
namespace {

using engine::Format;
using engine::Log;

// The member pointer picks one service out of AnalyticsServices. The result is null when the set
// is not registered or that slot is empty, so callers must test it; the set keeps ownership.
AnalyticsService* Client(std::unique_ptr<AnalyticsService> AnalyticsServices::*member) {
    AnalyticsServices* services = engine::Service<AnalyticsServices>::TryGet();
    return services ? (services->*member).get() : nullptr;
}

// Matches whole values, not single flags: GA and Tenjin together are 1 | 64 = 65, which is logged
// as "65".
std::string LogTypeName(KorvoLogType type) {
    switch (static_cast<int>(type)) {
        case 1:
            return "GA";
        case 64:
            return "Tenjin";
        default:
            return std::to_string(static_cast<int>(type));
    }
}

std::string AppVersion() {
    const engine::platform::DeviceInfo* device = engine::Service<engine::platform::DeviceInfo>::TryGet();
    return device ? device->App().version : engine::platform::AppInfo{}.version;
}

}  // namespace

void KorvoAnalyticsManager::Init() {
    Log::Info("[KorvoAnalyticsManager] Init");
    StaticOnlineParams::Instance()->InitData();
    InitGA();
    StaticOnlineParams::Instance()->Init();
    // The login check runs before the first login time is saved, so it does not see a time written
    // by this same start.
    KorvoUtilsInner::Instance()->Check2DaysLogin();
    KorvoUtilsInner::Instance()->SaveFirstLoginTime();
}

void KorvoAnalyticsManager::InitGA() {
    engine::Engine& engine = engine::GetEngine();
    // Guards only the marker object: when one exists, a warning is logged and the service is still
    // started below.
    if (!engine.FindObjectOfType<GameAnalytics>(true)) {
        engine::SceneObject& object = engine.CreateObject("GameAnalytics", &Owner());
        object.AddComponent<GA_SpecialEvents>();
        object.AddComponent<GameAnalytics>();
    } else {
        Log::Warn(
            "A GameAnalytics object already exists in this scene - you should never have more than one per "
            "scene!");
    }
    const std::string version = AppVersion();
    if (AnalyticsService* ga = Client(&AnalyticsServices::gameAnalytics))
        ga->Start(version, StaticStringsKey::GA_gameKey(), StaticStringsKey::GA_secretKey());
    Log::Info(Format("[KorvoAnalyticsManager] GA: init : build {} Application.version={}", version, version));
}

void KorvoAnalyticsManager::GetRemoteConfigOnline() {
    Log::Info("[KorvoAnalyticsManager] get remote config from online");
    StaticOnlineParams::Instance()->parseGameOnlineConfig();
}

void KorvoAnalyticsManager::LogEvent(KorvoLogType _logType, std::string_view _eventName,
                                     std::string_view _label) {
    Log::Info(Format("[KorvoAnalyticsManager] LogEvent, logType : {} , eventName {} label:{}",
                     LogTypeName(_logType), _eventName, _label));
    // Tested after the log line, so an event dropped for its empty name still leaves a trace.
    if (_eventName.empty()) return;
    const int flags = static_cast<int>(_logType);
    // The two services get different names. Event "level" with label "3" goes to GameAnalytics as
    // "event:level_3" and to Tenjin as "level3"; without a label they are "event:level" and
    // "level".
    if (flags & static_cast<int>(KorvoLogType::GA)) {
        const std::string design =
            _label.empty() ? Format("event:{}", _eventName) : Format("event:{}_{}", _eventName, _label);
        if (AnalyticsService* ga = Client(&AnalyticsServices::gameAnalytics)) ga->Send(design, {});
    }
    if (!(flags & static_cast<int>(KorvoLogType::Tenjin))) return;
    const std::string name = Format("{}{}", _eventName, _label);
    if (AnalyticsService* tenjin = Client(&AnalyticsServices::tenjin))
        tenjin->GetInstance(StaticStringsKey::TENJIN_KEY()).Send(name, {});
    Log::Info(Format("Korvo LogEventWithLabel Tenjin: {} label:{}", _eventName, _label));
}

void KorvoAnalyticsManager::LogEventByUmeng(std::string_view _eventSort) {
    Log::Info(Format("Korvo LogEventByUmeng _eventSort : {}", _eventSort));
    if (AnalyticsService* umeng = Client(&AnalyticsServices::umeng)) umeng->Send(_eventSort, {});
}

void KorvoAnalyticsManager::LogEventByUmeng(std::string_view _eventSort, const EventParams& _eventDic) {
    std::string line = Format("UMENG LOG _eventSort : {} -> ", _eventSort);
    for (const auto& [key, value] : _eventDic) line += Format(" (Key = {}, Value = {} ) , ", key, value);
    Log::Info(line);
    // An empty sort is logged as an error here, whereas the overloads with separate keys and
    // values drop it silently.
    if (_eventSort.empty()) {
        Log::Error("UMENG Event Sort is Empty!");
        return;
    }
    if (AnalyticsService* umeng = Client(&AnalyticsServices::umeng)) umeng->Send(_eventSort, _eventDic);
}

void KorvoAnalyticsManager::LogEventByUmeng(std::string_view _eventSort, std::string_view _key,
                                            std::string_view _value) {
    // Leaves before anything is logged, so a missing event may simply have had an empty value.
    if (_eventSort.empty() || _key.empty() || _value.empty()) return;
    LogEventByUmeng(_eventSort, EventParams{{std::string(_key), std::string(_value)}});
}

void KorvoAnalyticsManager::LogEventByUmeng(std::string_view _eventSort, std::string_view _key01,
                                            std::string_view _value01, std::string_view _key02,
                                            std::string_view _value02) {
    // The pairs stand or fall together: an empty second value also drops the first pair.
    if (_eventSort.empty() || _key01.empty() || _value01.empty() || _key02.empty() || _value02.empty())
        return;
    LogEventByUmeng(_eventSort, EventParams{{std::string(_key01), std::string(_value01)},
                                            {std::string(_key02), std::string(_value02)}});
}

void KorvoAnalyticsManager::LogEventByUmengAdShow(std::string_view _adShow) {
    if (_adShow.empty()) return;
    LogEventByUmeng(StaticStringsEvent::Event_Sort_KRInner_ad_button_show,
                    EventParams{{StaticStringsEvent::Event_Type_KRInner_ad_position, std::string(_adShow)}});
}

}  // namespace game::sdk
