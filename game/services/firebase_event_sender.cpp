/*
 * Works out analytics event names from levels and counters and returns them, or nothing when a
 * condition fails. PostLevelEnd goes through PostConversionEventIfNeed, which looks the level up
 * in the list held by RemoteConfigDataStore, and then drops the name.
 */
#include "game/services/firebase_event_sender.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "game/services/remote_config_data_store.h"

namespace game::services {

void FirebaseEventSender::OnStart() {
    // Only an owner without a parent is marked to survive scene loads; a child is left alone.
    if (!Owner().Parent()) engine::DontDestroyOnLoad(Owner());
}

void FirebaseEventSender::PostLevelEnd(std::int32_t level, std::string_view stageName, std::int32_t stageId) {
    (void)stageName;
    (void)stageId;
    (void)PostConversionEventIfNeed(level);
}

std::optional<std::string> FirebaseEventSender::PostConversionEventIfNeed(std::int32_t level) {
    const RemoteConfigDataStore* store = RemoteConfigDataStore::Instance();
    // Without a store there is no list to consult, so no level counts as a conversion.
    if (!store) return std::nullopt;
    const auto& levels = store->ConversionPlayTimes.Value;
    if (std::find(levels.begin(), levels.end(), level) == levels.end()) return std::nullopt;
    return "level_" + std::to_string(level);
}

std::optional<std::string> FirebaseEventSender::PostEventOnINSTShownIfNeed(std::int32_t times) {
    return "inst_times_" + std::to_string(times);
}

std::optional<std::string> FirebaseEventSender::PostEventOnRWDShownIfNeed(std::int32_t times) {
    return "rwd_times_" + std::to_string(times);
}

std::optional<std::string> FirebaseEventSender::PostEventOnReturnFromPush(std::int32_t times) {
    // 10 still gives "from_push_10" and 11 gives nothing; there is no lower bound, so 0 gives
    // "from_push_0".
    if (times > 10) return std::nullopt;
    return "from_push_" + std::to_string(times);
}

std::optional<std::string> FirebaseEventSender::PostEventOnBuyRoomItem(std::int32_t level) {
    return "buy_room_item_" + std::to_string(level);
}

}  // namespace game::services
