// The boot scene: a title over the game's cream background, the loading label and the paced bar.
#include "engine/core/scene.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/raw_image.h"
#include "game/common/palette.h"
#include "game/common/ui_parts.h"
#include "game/common/ui_pictures.h"
#include "game/scenes/game_scene.h"
#include "game/services/game_analytics_event_sender.h"
#include "game/services/remote_config_data_store.h"
#include "game/stage/load_scene_script.h"

namespace game::scenes {

namespace ui = engine::ui;
using namespace game::common;

// Builds the object tree first and the loading script last, because the script needs a handle to
// the finished progress bar.
void BuildBootScene(engine::Scene& scene) {
    scene.CreateObject("RemoteConfigDataStore").AddComponent<game::services::RemoteConfigDataStore>();
    // The analytics and attribution services' start-up objects; they stay for the whole run.
    scene.CreateObject("GameAnalyticsInitializer").AddComponent<game::services::GameAnalyticsInitializer>();
    scene.CreateObject("FirebaseIntializer").AddComponent<game::services::FirebaseIntializer>();
    scene.CreateObject("TenjinManager").AddComponent<game::services::TenjinManager>();

    engine::SceneObject& canvasObject = scene.CreateObject("Canvas");
    canvasObject.AddComponent<ui::Canvas>();
    // Covers the whole canvas, so the positions of its direct children read as canvas units from
    // the lower left.
    ui::UiRect& screen = Box(canvasObject, "Screen", 0, 0, 1080, 1920);
    ImageIn(screen, palette::CREAM);
    LabelIn(Box(screen.Owner(), "Title", 0, 1100, 1080, 200), "一笔补全", 120, palette::INK, "Bold");
    LabelIn(Box(screen.Owner(), "Subtitle", 0, 980, 1080, 100), "DrawFix", 56, palette::SLATE, "Default");
    LabelIn(Box(screen.Owner(), "Loading", 0, 520, 1080, 80), "读取中", 44, palette::SLATE);

    ui::UiRect& track = Box(screen.Owner(), "BarTrack", 140, 420, 800, 48);
    ImageIn(track, palette::SAND);
    // A child of the track with the same size at offset 0,0, so it covers the track exactly.
    ui::UiRect& barRect = Box(track.Owner(), "Bar", 0, 0, 800, 48);
    auto& bar = barRect.Owner().AddComponent<ui::RawImage>();
    bar.SetRaycastTarget(false);
    auto stripes = Svg(pictures::STRIPES, "boot/stripes");
    // Needed because the UV rectangle below is wider than 1; the stripes must tile across the bar.
    stripes->SetWrap(engine::render::Wrap::Repeat);
    stripes->SetFilter(engine::render::Filter::Fast);
    bar.SetTexture(stripes);
    // One tile spans 120 units, so the 800-unit bar shows about 6.67 tiles side by side.
    bar.SetUvRect({0, 0, 800.0f / 120.0f, 1});
    auto& progress = barRect.Owner().AddComponent<game::stage::AnimatedProgressbar>();
    progress.m_barUI = engine::Handle<ui::RawImage>(bar);

    auto& script = scene.CreateObject("LoadScene").AddComponent<game::stage::LoadSceneScript>();
    script._progressBar = engine::Handle<game::stage::AnimatedProgressbar>(progress);
    // Must be the name RegisterGameScenes registers the game scene under, hence the shared
    // constant.
    script._firstGameSceneName = GAME_SCENE;
}

void RegisterGameScenes(engine::Engine& engine,
                        std::shared_ptr<const game::stage::StageCatalogue> catalogue) {
    engine.RegisterScene(BOOT_SCENE, [](engine::Scene& scene) { BuildBootScene(scene); });
    // The lambda holds its own shared pointer, so the catalogue stays alive as long as the
    // registration does, and BuildGameScene can take it by reference.
    engine.RegisterScene(GAME_SCENE,
                         [catalogue](engine::Scene& scene) { BuildGameScene(scene, *catalogue); });
}

}  // namespace game::scenes
