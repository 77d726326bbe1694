/*
 * Stamps the game clock when a stage starts and sends the stage events to Umeng through
 * KorvoSDKManager. StageTimeEvent measures from the last stamp, so StageStartEvent or
 * SetBeginStageTime must run first; with neither, the stamp is still 0 and the whole clock reading
 * is reported. Failure and success leave the stamp untouched.
 */
#include "game/sdk/korvo_stage_common_event.h"

#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/sdk/korvo_sdk_manager.h"
#include "game/sdk/static_strings_event.h"

namespace game::sdk {

using namespace StaticStringsEvent;

// Restarts the measurement without sending a start event.
void KorvoStageCommonEvent::SetBeginStageTime() {
    stageStartedTime = engine::GetTime().time;
}

// With a stamp of 10.0, a clock at 22.3 gives 13, while 22.0 gives exactly 12.
int KorvoStageCommonEvent::GetStageDeltaTime() {
    engine::Log::Info("获取一关的时间间隔");
    // The fixed step sums 1/60 s, so a whole number of seconds can come out a hair above itself.
    return static_cast<int>(std::ceil(engine::GetTime().time - stageStartedTime - 1e-9));
}

void KorvoStageCommonEvent::StageStartEvent(std::string_view _levelId) {
    stageStartedTime = engine::GetTime().time;
    KorvoSDKManager::Instance()->LogEventByUmeng(Event_Sort_stage_start, Event_Sort_stage_level, _levelId);
}

void KorvoStageCommonEvent::StageTimeEvent(std::string_view _levelId) {
    KorvoSDKManager::Instance()->LogEventByUmeng(Event_Sort_stage_time, Event_Sort_stage_level, _levelId,
                                                 Event_Sort_time_long, std::to_string(GetStageDeltaTime()));
}

void KorvoStageCommonEvent::StageFailureEvent(std::string_view _levelId) {
    KorvoSDKManager::Instance()->LogEventByUmeng(Event_Sort_stage_failure, Event_Sort_stage_level, _levelId);
}

void KorvoStageCommonEvent::StageSuccessEvent(std::string_view _levelId) {
    KorvoSDKManager::Instance()->LogEventByUmeng(Event_Sort_stage_success, Event_Sort_stage_level, _levelId);
}

}  // namespace game::sdk
