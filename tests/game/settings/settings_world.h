// A headless run for the settings screens: an engine on the fixed step with the UI and tweens, an
// in-memory preferences store, silent audio, the content folder, a configuration store and the
// recording address opener. Restart() builds the screens again on the same store, as a new start.
#pragma once

#include <memory>

#include "engine/assets/resources.h"
#include "engine/core/engine.h"
#include "engine/core/service.h"
#include "engine/platform/audio.h"
#include "engine/platform/device_info.h"
#include "engine/platform/haptics.h"
#include "engine/platform/review_client.h"
#include "engine/platform/url_opener.h"
#include "engine/prefs/prefs_store.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"
#include "game/services/remote_config_data_store.h"
#include "game/settings/settings_view.h"

namespace settings_test {

// The platform services and the store are plain members and live as long as the world. The UI
// system, engine and tweens are held by pointers so that Stop can drop them and Start build new
// ones. A Restart therefore keeps the stored preferences and the opener's record but loses every
// scene object.
struct World {
    engine::ScopedService<engine::prefs::PrefsStore> prefs{engine::prefs::PrefsStore::OpenInMemory()};
    engine::ScopedService<engine::platform::Audio> audio{std::make_unique<engine::platform::SdlAudio>()};
    engine::ScopedService<engine::platform::Haptics> haptics{
        std::make_unique<engine::platform::DesktopHaptics>()};
    engine::ScopedService<engine::platform::UrlOpener> opener{
        std::make_unique<engine::platform::RecordingUrlOpener>()};
    engine::ScopedService<engine::platform::ReviewClient> review{
        std::make_unique<engine::platform::HeadlessReviewClient>()};
    engine::ScopedService<engine::platform::DeviceInfo> device{
        std::make_unique<engine::platform::FixedDeviceInfo>()};
    engine::ScopedService<engine::assets::Resources> resources{
        std::make_unique<engine::assets::Resources>(std::filesystem::path(DRAWFIX_SOURCE_DIR) / "content")};
    std::unique_ptr<engine::ScopedService<engine::ui::UiSystem>> ui;
    std::unique_ptr<engine::ScopedService<engine::Engine>> engine;
    std::unique_ptr<engine::ScopedService<engine::tween::TweenSystem>> tweens;
    bool bgmDefaultOn = true;
    // Filled again by each Start, like rating below; pointers taken from either before a Restart
    // refer to screens that Stop has destroyed.
    game::settings::SettingsView settings;
    game::settings::RatingPanel* rating = nullptr;

    explicit World(bool bgmDefault = true) : bgmDefaultOn(bgmDefault) { Start(); }
    ~World() { Stop(); }

    // Builds in order of need: the UI system is attached to the engine, the tweens take the engine
    // by reference, and the scene objects come last.
    void Start() {
        ui = std::make_unique<engine::ScopedService<engine::ui::UiSystem>>(
            std::make_unique<engine::ui::UiSystem>());
        engine = std::make_unique<engine::ScopedService<engine::Engine>>(std::make_unique<engine::Engine>());
        (**ui).Attach(**engine);
        tweens = std::make_unique<engine::ScopedService<engine::tween::TweenSystem>>(
            std::make_unique<engine::tween::TweenSystem>(**engine));
        auto& store = engine::CreateObject("RemoteConfigDataStore")
                          .AddComponent<game::services::RemoteConfigDataStore>();
        // Set before the screens are built and before any frame runs, so the music default is in
        // place when the first start looks for it.
        store.BgmDefaultON.Value = bgmDefaultOn;
        engine::SceneObject& canvas = engine::CreateObject("Canvas");
        canvas.AddComponent<engine::ui::Canvas>();
        auto& root = engine::CreateObject("Screen", &canvas).AddComponent<engine::ui::UiRect>();
        // With both anchors on one corner the size delta is the size itself: the root covers 1080
        // by 1920 units from the lower left corner.
        root.SetAnchors({0, 0}, {0, 0});
        root.SetPivot({0, 0});
        root.SetSizeDelta({1080, 1920});
        settings = game::settings::BuildSettings(root.Owner());
        rating = &game::settings::BuildRatingPanel(root.Owner());
        // These frames let the components start, so a test can read stored values and the mute
        // straight after making the world.
        Engine().StepFrames(2);
    }
    // Takes things down in the reverse order of Start, the tweens first because they were built on
    // the engine. The destructor runs it before any member service is destroyed.
    void Stop() {
        tweens.reset();
        engine.reset();
        ui.reset();
    }
    void Restart(bool bgmDefault) {
        Stop();
        // Must come before Start, which copies it into the new configuration store.
        bgmDefaultOn = bgmDefault;
        Start();
    }
    // The first star opens the unique_ptr, the second the scoped service inside it.
    engine::Engine& Engine() { return **engine; }
    engine::prefs::PrefsStore& Prefs() { return *prefs; }
    engine::platform::RecordingUrlOpener& Opener() {
        // The unchecked cast holds because the opener member above is created with exactly this
        // type; the same goes for Review below.
        return static_cast<engine::platform::RecordingUrlOpener&>(*opener);
    }
    engine::platform::HeadlessReviewClient& Review() {
        return static_cast<engine::platform::HeadlessReviewClient&>(*review);
    }
};

}  // namespace settings_test
