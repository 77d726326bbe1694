// GameAnalyticsEventSender: the game's own level-end report, written to the log (no service is
// connected): "level_end: {level: 3, stage_id: 78, stage_name: ImageSet".
#pragma once

#include <cstdint>
#include <string_view>

#include "game/common/scene_singleton.h"

namespace game::services {

class GameAnalyticsEventSender final : public game::common::SceneSingleton<GameAnalyticsEventSender> {
public:
    void PostLevelEnd(std::int32_t level, std::string_view stageName, std::int32_t stageId);
    void PostEventOnRating(std::int32_t star, std::int32_t level) {
        (void)star;
        (void)level;
    }
    void PostConversionEventIfNeed(std::int32_t level) { (void)level; }
    void PostEventOnINSTShownIfNeed(std::int32_t times) { (void)times; }
};

// The start-up objects of the analytics and attribution services: they only keep themselves
// alive across scene loads.
class GameAnalyticsInitializer final : public engine::Component {
protected:
    void OnAwake() override;
};

class FirebaseIntializer final : public engine::Component {};

class TenjinManager final : public game::common::SceneSingleton<TenjinManager> {
public:
    static constexpr const char* API_KEY = "";
    void TenjinConnect() {}

protected:
    void OnStart() override;
    void OnApplicationPause(bool paused) override { (void)paused; }
};

}  // namespace game::services
