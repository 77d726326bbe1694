#include "game/settings/save_warning.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/service.h"
#include "engine/core/time.h"
#include "engine/prefs/prefs_store.h"
#include "game/common/palette.h"
#include "game/common/ui_parts.h"

namespace game::settings {

namespace ui = engine::ui;
using namespace game::common;

void SaveWarning::OnUpdate() {
    const auto* store = engine::Service<engine::prefs::PrefsStore>::TryGet();
    const bool failing = store && store->IsFlushFailing();
    if (failing == _shown) return;
    _shown = failing;
    if (auto* banner = _banner.Get()) banner->SetActive(failing);
    // The store logs the failed write itself; this says what the player was shown.
    if (failing)
        engine::Log::Warn("save warning: shown, the progress stays in memory until a write succeeds");
}

double SaveWarning::RestSeconds() const {
    const auto* store = engine::Service<engine::prefs::PrefsStore>::TryGet();
    const bool failing = store && store->IsFlushFailing();
    if (failing != _shown) return 0;
    return failing ? 1.0 : engine::REST_FOREVER;
}

SaveWarning& BuildSaveWarning(engine::SceneObject& root) {
    // In the offline warning's place below the bottom buttons, where it covers nothing the player
    // needs; built after it, so that when both are up the one about the player's progress shows.
    ui::UiRect& banner = Box(root, "SaveWarning", 240, 36, 600, 64);
    ImageIn(banner, palette::RED.WithAlpha(0.92f));
    LabelIn(Box(banner.Owner(), "Text", 0, 0, 600, 64), "进度暂时无法保存，请检查存储空间", 32,
            ui::Color::White());
    banner.Owner().SetActive(false);
    auto& warning = root.GetScene().CreateObject("SaveWarningWatcher", &root).AddComponent<SaveWarning>();
    warning._banner = engine::Handle<engine::SceneObject>(banner.Owner());
    return warning;
}

}  // namespace game::settings
