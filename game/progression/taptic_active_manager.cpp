#include "game/progression/taptic_active_manager.h"

#include "engine/core/log.h"
#include "engine/core/service.h"
#include "engine/platform/haptics.h"
#include "engine/prefs/prefs_store.h"
#include "game/values/player_values.h"

namespace game::progression {

void TapticActiveManager::Impact() {
    // Without a store (tools that run no game) there is no player to feel it.
    const bool on =
        engine::Service<engine::prefs::PrefsStore>::IsInstalled() && game::values::VibrationActive::Value();
    engine::Log::Info(on ? "Impact: True" : "Impact: False");
    if (!on) return;
    if (auto* haptics = engine::Service<engine::platform::Haptics>::TryGet())
        haptics->Impact(engine::platform::ImpactStyle::Light);
}

}  // namespace game::progression
