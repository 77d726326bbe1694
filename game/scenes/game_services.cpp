/*
 * Installs the services a run needs into the global Service registry, then hands the catalogue to
 * the scenes. Install works from the bottom up: content resources first, since loading the
 * catalogue needs them, then clock, device, sound and SDK, and last the flush system and scene
 * registration. The Engine service must already exist when Install is called. The destructor stops
 * the engine before it takes away what the scenes use, so the returned object has to live as long
 * as the game runs.
 */
#include "game/scenes/game_services.h"

#include "engine/assets/resources.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/service.h"
#include "engine/platform/android_bridge.h"
#include "engine/platform/audio.h"
#include "engine/platform/device_info.h"
#include "engine/platform/haptics.h"
#include "engine/prefs/prefs_store.h"
#include "engine/tween/tween_system.h"
#include "game/common/game_sounds.h"
#include "game/scenes/game_scene.h"
#include "game/sdk/desktop/desktop_sdk.h"
#include "game/sdk/korvo_sdk_adapter.h"
#include "game/sdk/kv_universal_func.h"
#include "game/settings/desktop_review_client.h"
#include "game/settings/local_notification_manager.h"
#include "game/stage/stage_animation.h"

namespace game::scenes {

using engine::Service;

engine::Result<std::unique_ptr<GameServices>> GameServices::Install(const GameServicesDef& def) {
    std::unique_ptr<GameServices> s(new GameServices());
    engine::Engine& engine = Service<engine::Engine>::Get();
    s->_contentDir = def.contentDir.empty() ? game::stage::DefaultContentDir() : def.contentDir;
    auto& resources = Service<engine::assets::Resources>::Emplace(s->_contentDir);
    game::stage::StageAnimation::Register();
    auto catalogue = game::stage::LoadStageCatalogue(s->_contentDir, resources);
    if (!catalogue.ok()) {
        // Without a usable catalogue nothing below is installed, so the content service added
        // above is withdrawn and the loader's message goes to the caller.
        Service<engine::assets::Resources>::Uninstall();
        return engine::Error(catalogue.error());
    }
    s->_catalogue = std::make_shared<const game::stage::StageCatalogue>(std::move(catalogue).value());

    Service<engine::tween::TweenSystem>::Emplace(engine);
    // With a given start the clock advances by the engine's realtime source from that moment;
    // otherwise it is the default clock.
    if (def.now) {
        Service<engine::WallClock>::Emplace(
            engine::WallClock::StartingAt(*def.now, engine::RealtimeElapsedSource(engine)));
    } else {
        Service<engine::WallClock>::Emplace();
    }
    // The first match wins: a given device beats the window's real one, so a windowed replay still
    // reads the recorded answers.
    if (def.device) {
        Service<engine::platform::DeviceInfo>::Emplace<engine::platform::FixedDeviceInfo>(*def.device);
    } else if (def.windowed) {
        Service<engine::platform::DeviceInfo>::Emplace<engine::platform::DesktopDeviceInfo>();
    } else {
        // A headless run is the same on every machine: a fixed device and no sound device.
        Service<engine::platform::DeviceInfo>::Emplace<engine::platform::FixedDeviceInfo>();
    }
    if (def.windowed) Service<engine::platform::Audio>::Emplace<engine::platform::SdlAudio>();
    // Effects load here, once, before any scene can ask for one (headless runs have no audio).
    game::common::GameSounds::Install();
    Service<engine::platform::Haptics>::Emplace<engine::platform::DesktopHaptics>();
    // A bridge installed beforehand is kept here, but the destructor uninstalls it all the same.
    if (!Service<engine::platform::AndroidBridge>::IsInstalled())
        Service<engine::platform::AndroidBridge>::Emplace();
    // The SDK counts as windowed when the viewer closes ads. A headless run with adsClosedByViewer
    // set passes true here, while the link services below still get false.
    game::sdk::desktop::DesktopSdkDef sdk{
        .dataDir = def.dataDir, .testAds = def.testAds, .windowed = def.windowed || def.adsClosedByViewer};
    game::sdk::desktop::InstallDesktopSdk(sdk);
    game::settings::InstallLocalNotifications(def.dataDir);
    game::settings::InstallLinkServices({.dataDir = def.dataDir, .windowed = def.windowed});
    // The player's values reach the disk at the end of the frame that changed them.
    s->_flushSystem = engine.AddSystem(engine::FramePhase::Flush, [] {
        // The store is looked up each frame because Install does not create it, and a frame may
        // end before it exists.
        if (Service<engine::prefs::PrefsStore>::IsInstalled()) engine::prefs::FlushDirtyPrefs();
    });
    RegisterGameScenes(engine, s->_catalogue);
    engine::Log::Info(engine::Format("game: {} stages in the catalogue ({} skipped)",
                                     s->_catalogue->stages.size(), s->_catalogue->errors.size()));
    return s;
}

GameServices::~GameServices() {
    // If the engine is already gone, the scene teardown is skipped and the services are still
    // removed.
    if (auto* engine = Service<engine::Engine>::TryGet()) {
        engine->RemoveSystem(_flushSystem);
        // The scene objects (and with them the SDK's singletons) go before the services they use.
        engine->Shutdown();
    }
    game::settings::UninstallLocalNotifications();
    game::settings::UninstallLinkServices();
    game::sdk::desktop::UninstallDesktopSdk();
    Service<game::sdk::KorvoSDKAdapter>::Uninstall();
    Service<game::sdk::KVUniversalFunc>::Uninstall();
    Service<engine::platform::AndroidBridge>::Uninstall();
    Service<engine::platform::Haptics>::Uninstall();
    // The effects go before the audio they play through, the reverse of Install.
    game::common::GameSounds::Uninstall();
    Service<engine::platform::Audio>::Uninstall();
    Service<engine::platform::DeviceInfo>::Uninstall();
    Service<engine::WallClock>::Uninstall();
    Service<engine::tween::TweenSystem>::Uninstall();
    Service<engine::assets::Resources>::Uninstall();
}

}  // namespace game::scenes
