/*
 * Settles the stored flags first, then copies them into the music and the two switches; after
 * that, each switch change is written back to its flag.
 */
#include "game/settings/settings_manager.h"

#include "engine/core/service.h"
#include "engine/prefs/prefs_store.h"
#include "game/services/remote_config_data_store.h"
#include "game/values/player_values.h"

namespace game::settings {

using game::values::SoundActive;
using game::values::VibrationActive;

void SettingsManager::OnStart() {
    auto& prefs = engine::Service<engine::prefs::PrefsStore>::Get();
    // -1 stands for a key never written; the 1 stored below keeps later starts from overwriting
    // the player's choice.
    if (prefs.GetInt(KEY, -1) == -1) {
        const auto* store = game::services::RemoteConfigDataStore::Instance();
        SoundActive::SetValue(store ? store->BgmDefaultON.Value : true);
        prefs.SetInt(KEY, 1);
    }
    if (auto* bgm = _bgm.Get()) bgm->SetMute(!SoundActive::Value());
    SettingsPanel* panel = _settingsPanel.Get();
    if (!panel) return;
    if (auto* sound = panel->SoundToggle()) {
        sound->SetValue(SoundActive::Value());
        const engine::Handle<BgmPlayer> bgm = _bgm;
        // Captured by value and looked up on each change, so with no player to mute the flag is
        // still stored.
        AddSubscription(sound->OnValueChanged().Subscribe([bgm](bool on) {
            if (auto* player = bgm.Get()) player->SetMute(!on);
            SoundActive::SetValue(on);
        }));
    }
    if (auto* vibration = panel->VibrationToggle()) {
        vibration->SetValue(VibrationActive::Value());
        AddSubscription(
            vibration->OnValueChanged().Subscribe([](bool on) { VibrationActive::SetValue(on); }));
    }
}

}  // namespace game::settings
