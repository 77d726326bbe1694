/*
 * Assembles the desktop side of the SDK layer: settings, remote values, analytics sinks and a test
 * ad network. Game code reaches them through engine::Service or by Java class names registered on
 * the AndroidBridge, whose static calls land in the bindings here. Ad events come back as engine
 * messages posted to the ad object. Installing needs a running engine, since it creates a scene
 * object to drive the network; uninstalling takes back the classes and services but leaves the
 * bridge in place.
 */
#include "game/sdk/desktop/desktop_sdk.h"

#include "engine/core/engine.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/type_name.h"
#include "engine/core/wall_clock.h"
#include "engine/platform/android_bridge.h"
#include "game/sdk/ad_object_messages.h"
#include "game/sdk/analytics_service.h"
#include "game/sdk/desktop/jsonl_analytics_sink.h"
#include "game/sdk/desktop/online_params_file.h"
#include "game/sdk/desktop/test_ad_overlay.h"
#include "game/sdk/kv_tools.h"
#include "game/sdk/remote_values.h"
#include "game/sdk/sdk_settings.h"

namespace game::sdk::desktop {
namespace {

using engine::platform::JavaObject;
using engine::platform::JavaValue;

// The current activity of the desktop "player".
class PlayerClass final : public engine::platform::JavaClassBinding {
public:
    engine::Result<JavaValue> CallStatic(std::string_view method, std::span<const JavaValue>) override {
        return engine::Error(engine::Format("desktop player: no static method '{}'", method));
    }
    engine::Result<JavaValue> GetStatic(std::string_view field) override {
        if (field == "currentActivity") return JavaValue(JavaObject{"com.korvogames.KorvoActivity", 1});
        return engine::Error(engine::Format("desktop player: no static field '{}'", field));
    }
};

// com.korvogames.KorvoActivity: answers the start-up handshake and starts the SDK layer after it.
class ActivityClass final : public engine::platform::JavaClassBinding {
public:
    engine::Result<JavaValue> CallStatic(std::string_view method, std::span<const JavaValue>) override {
        if (method != "initSuccess")
            return engine::Error(engine::Format("KorvoActivity: no static method '{}'", method));
        DesktopSdk* sdk = engine::Service<DesktopSdk>::TryGet();
        // The flag lives in the DesktopSdk service, so a repeated initSuccess succeeds without
        // posting enterGame again. With no service installed the call also succeeds and posts
        // nothing.
        if (sdk && !sdk->toldGameStarted) {
            sdk->toldGameStarted = true;
            engine::GetEngine().Messages().Post("__" + std::string(engine::TypeName<KVTools>()), "enterGame",
                                                "");
        }
        return JavaValue();
    }
    engine::Result<JavaValue> GetStatic(std::string_view field) override {
        return engine::Error(engine::Format("KorvoActivity: no static field '{}'", field));
    }
};

// The sinks are given this function instead of a time, so each stamp follows the clock installed
// at that moment; with none installed, a plain WallClock answers.
std::string NowText() {
    const engine::WallClock* clock = engine::Service<engine::WallClock>::TryGet();
    return engine::FormatLocalDateTime(clock ? clock->Now() : engine::WallClock().Now());
}

// An existing pump is reused and handed the new network, so installing again does not add a second
// one.
void EnsurePump(const std::shared_ptr<TestAdNetwork>& network, bool windowed) {
    engine::Engine& engine = engine::GetEngine();
    TestAdNetworkPump* pump = engine.FindObjectOfType<TestAdNetworkPump>(true);
    if (!pump) {
        engine::SceneObject& object = engine.CreateObject("TestAdNetwork");
        object.SetHiddenInHierarchy(true);
        pump = &object.AddComponent<TestAdNetworkPump>();
        // The pump must outlive the scene it was created in, or the ads would stop advancing at
        // the next scene load.
        engine.DontDestroyOnLoad(object);
    }
    pump->network = network;
    if (!windowed) return;
    TestAdOverlay* overlay = pump->GetComponent<TestAdOverlay>();
    if (!overlay) overlay = &pump->Owner().AddComponent<TestAdOverlay>();
    overlay->network = network;
}

}  // namespace

DesktopSdk& InstallDesktopSdk(const DesktopSdkDef& def) {
    engine::Service<SdkSettings>::Emplace(SdkSettings::LoadOrDefaults(def.dataDir));
    engine::Service<RemoteValues>::Install(
        std::make_unique<OnlineParamsFile>(OnlineParamsFile::Load(def.dataDir)));

    auto services = std::make_unique<AnalyticsServices>();
    for (const char* name : ANALYTICS_SERVICE_NAMES) {
        auto sink = std::make_unique<JsonlAnalyticsSink>(JsonlAnalyticsSink::FileIn(def.dataDir, name), name,
                                                         NowText);
        // Comparing through a string_view compares characters; == between two const char pointers
        // would compare addresses.
        std::string_view n = name;
        // Any name other than umeng or tenjin ends up as gameAnalytics, so a further service name
        // needs its own branch or it would replace that sink.
        if (n == "umeng")
            services->umeng = std::move(sink);
        else if (n == "tenjin")
            services->tenjin = std::move(sink);
        else
            services->gameAnalytics = std::move(sink);
    }
    engine::Service<AnalyticsServices>::Install(std::move(services));

    // A bridge that is already installed is kept, along with the classes others registered on it.
    if (!engine::Service<engine::platform::AndroidBridge>::IsInstalled())
        engine::Service<engine::platform::AndroidBridge>::Emplace();
    engine::platform::AndroidBridge& bridge = engine::Service<engine::platform::AndroidBridge>::Get();

    // A configuration given by the caller wins over the one in the data directory.
    const TestAdsConfig config = def.testAds ? *def.testAds : TestAdsConfig::LoadOrDefaults(def.dataDir);
    auto network = std::make_shared<TestAdNetwork>(
        config, TestAdNetwork::Clock{
                    .realSeconds = [] { return engine::GetEngine().Driver().RealtimeSeconds(); },
                    .post =
                        [](const std::string& method, const std::string& text) {
                            engine::GetEngine().Messages().Post(AD_OBJECT_NAME, method, text);
                        },
                    .cover = [](bool covered) { engine::GetEngine().SetCoveredByOtherScreen(covered); },
                });
    // Without a window nobody can tap the close control, so ads must end by themselves there.
    network->SetClosesByItself(!def.windowed);
    bridge.RegisterClass(engine::platform::ANDROID_PLAYER_CLASS, std::make_shared<PlayerClass>());
    bridge.RegisterClass(KVTools::ACTIVITY_CLASS, std::make_shared<ActivityClass>());
    bridge.RegisterClass("com.korvo.nimbus.NBSDKManager", network);
    EnsurePump(network, def.windowed);

    // Until this line runs, initSuccess finds no DesktopSdk and posts no enterGame.
    DesktopSdk& sdk = engine::Service<DesktopSdk>::Emplace();
    sdk.network = network;
    return sdk;
}

// The classes go first, so no Java call reaches a binding whose services are already gone. TryGet
// lets this run even when no bridge was installed.
void UninstallDesktopSdk() {
    if (engine::platform::AndroidBridge* bridge =
            engine::Service<engine::platform::AndroidBridge>::TryGet()) {
        bridge->UnregisterClass("com.korvo.nimbus.NBSDKManager");
        bridge->UnregisterClass(KVTools::ACTIVITY_CLASS);
        bridge->UnregisterClass(engine::platform::ANDROID_PLAYER_CLASS);
    }
    engine::Service<DesktopSdk>::Uninstall();
    engine::Service<AnalyticsServices>::Uninstall();
    engine::Service<RemoteValues>::Uninstall();
    engine::Service<SdkSettings>::Uninstall();
}

}  // namespace game::sdk::desktop
