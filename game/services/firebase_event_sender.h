// FirebaseEventSender: where stage play reports its milestones to the game's own analytics. No
// service is connected: each call works out the event name it would send and stops there.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/common/scene_singleton.h"

namespace game::services {

class FirebaseEventSender final : public game::common::SceneSingleton<FirebaseEventSender> {
public:
    // Every solved stage; the conversion event of its level, if any.
    void PostLevelEnd(std::int32_t level, std::string_view stageName, std::int32_t stageId);
    void PostEventOnRating(std::int32_t star) { (void)star; }
    void PostEventOnPenSkinRWD() {}

    // The event names: "level_5" for a level in ConversionPlayTimes, "inst_times_3", "rwd_times_3",
    // "from_push_3" (up to 10), "buy_room_item_2". None when the condition fails.
    std::optional<std::string> PostConversionEventIfNeed(std::int32_t level);
    std::optional<std::string> PostEventOnINSTShownIfNeed(std::int32_t times);
    std::optional<std::string> PostEventOnRWDShownIfNeed(std::int32_t times);
    std::optional<std::string> PostEventOnReturnFromPush(std::int32_t times);
    std::optional<std::string> PostEventOnBuyRoomItem(std::int32_t level);

protected:
    void OnStart() override;
};

}  // namespace game::services
