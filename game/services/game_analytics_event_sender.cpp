/*
 * Writes the level-end report as one info log line, and marks the owners of two start-up
 * components to outlive scene loads, one in OnAwake and the other in OnStart, if they have no
 * parent.
 */
#include "game/services/game_analytics_event_sender.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace game::services {

void GameAnalyticsEventSender::PostLevelEnd(std::int32_t level, std::string_view stageName,
                                            std::int32_t stageId) {
    engine::Log::Info(
        engine::Format("level_end: {level: {}, stage_id: {}, stage_name: {}", level, stageId, stageName));
}

void GameAnalyticsInitializer::OnAwake() {
    if (!Owner().Parent()) engine::DontDestroyOnLoad(Owner());
}

void TenjinManager::OnStart() {
    if (!Owner().Parent()) engine::DontDestroyOnLoad(Owner());
}

}  // namespace game::services
