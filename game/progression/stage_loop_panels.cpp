#include "game/progression/stage_loop_panels.h"

#include "engine/core/log.h"
#include "game/services/remote_config_data_store.h"
#include "game/stage/player_values.h"

namespace game::progression {

void RoomManager::ShowOpenBtnIfneed() {
    auto* button = _roomOpenBtn.Get();
    if (!button) return;
    button->SetActive(false);
    const auto* store = game::services::RemoteConfigDataStore::Instance();
    const float firstShow = store ? store->RoomBtnFirstShow.Value : 31.0f;
    if (firstShow <= static_cast<float>(game::stage::ClearedStageLevel::Value() + 1)) button->SetActive(true);
}

void RatingPanel::Show() {
    ++_calls;
    if (_shown) return;
    _shown = true;
    engine::Log::Info("rating: review request shown");
    Owner().SetActive(true);
}

}  // namespace game::progression
