/*
 * Compares the time since the last restart with a configurable interval; until the first restart,
 * startedTime is 0 and the wait counts from app start.
 */
#include "game/services/interstitial_timer.h"

#include "engine/core/engine.h"
#include "game/services/remote_config_data_store.h"

namespace game::services {

void InterstitialTimer::StartTimer() {
    startedTime = static_cast<float>(engine::GetTime().time);
}

bool InterstitialTimer::CanShow() const {
    const RemoteConfigDataStore* store = RemoteConfigDataStore::Instance();
    const float interval = store ? store->InterstitialInterval.Value : 25.0f;
    // Strictly greater: started at 100 with an interval of 25, the answer is still false at 125.
    return static_cast<float>(engine::GetTime().time) - startedTime > interval;
}

}  // namespace game::services
