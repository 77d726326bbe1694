#include "game/progression/taptic_active_manager.h"

#include "engine/core/service.h"
#include "engine/platform/haptics.h"
#include "engine/prefs/prefs_store.h"
#include "game/stage/player_values.h"

namespace game::progression {

void TapticActiveManager::Impact() {
    if (!engine::Service<engine::prefs::PrefsStore>::IsInstalled() || !game::stage::VibrationActive::Value()) return;
    if (auto* haptics = engine::Service<engine::platform::Haptics>::TryGet()) haptics->Impact(engine::platform::ImpactStyle::Light);
}

}  // namespace game::progression
