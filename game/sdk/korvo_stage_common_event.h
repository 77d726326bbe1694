// The stage events of the SDK layer: stage start, the time a stage took, failure and success, as
// Umeng events with the level number as text.
#pragma once

#include <string_view>

#include "game/common/korvo_scene_singleton.h"

namespace game::sdk {

class KorvoStageCommonEvent final : public game::common::KorvoSceneSingleton<KorvoStageCommonEvent> {
public:
    double stageStartedTime = 0;  // game clock at the current stage's start

    void SetBeginStageTime();
    // Seconds since the stage started, rounded up to a whole number.
    int GetStageDeltaTime();
    void StageStartEvent(std::string_view _levelId);
    void StageTimeEvent(std::string_view _levelId);
    void StageFailureEvent(std::string_view _levelId);
    void StageSuccessEvent(std::string_view _levelId);
};

}  // namespace game::sdk
