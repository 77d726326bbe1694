// A whole SDK run in one process for tests: a headless engine on a fixed step, an in-memory
// preferences store, the wall clock started at a given local moment and moved by the engine's
// real-time clock, silent audio, and the desktop publisher SDK (test-ad network, JSONL analytics
// in a temporary data folder). Restart() ends the run and starts a new one on the same store and
// data folder, as when the player starts the app again.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/service.h"
#include "engine/core/wall_clock.h"
#include "engine/platform/android_bridge.h"
#include "engine/platform/audio.h"
#include "engine/platform/device_info.h"
#include "engine/prefs/prefs_store.h"
#include "game/sdk/desktop/desktop_sdk.h"
#include "game/sdk/desktop/jsonl_analytics_sink.h"
#include "game/sdk/korvo_sdk_adapter.h"
#include "game/sdk/kv_tools.h"
#include "game/sdk/kv_universal_func.h"
#include "game/sdk/sdk_settings.h"

namespace sdk_test {

struct WorldDef {
    engine::LocalDateTime start{.year = 2027, .month = 3, .day = 1, .hour = 10};
    double step = 1.0 / 60;  // seconds per frame
    game::sdk::desktop::TestAdsConfig ads{.loadLatencySeconds = 0.5, .adDurationSeconds = 3};
    bool reachable = true;
};

class World {
public:
    explicit World(WorldDef def = {}) : _def(def) {
        static int counter = 0;
        _dataDir = std::filesystem::temp_directory_path() /
                   ("drawfix-sdk-test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::remove_all(_dataDir);
        std::filesystem::create_directories(_dataDir);
        engine::Service<engine::prefs::PrefsStore>::Install(engine::prefs::PrefsStore::OpenInMemory());
        Start();
    }
    ~World() {
        Stop();
        engine::Service<engine::prefs::PrefsStore>::Uninstall();
        std::filesystem::remove_all(_dataDir);
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Ends this run and starts the app again at `at` (the store and the data folder stay).
    void Restart(std::optional<engine::LocalDateTime> at = {}) {
        Stop();
        if (at) _def.start = *at;
        Start();
    }

    engine::Engine& Engine() { return engine::Service<engine::Engine>::Get(); }
    engine::platform::Audio& Audio() { return engine::Service<engine::platform::Audio>::Get(); }
    game::sdk::desktop::TestAdNetwork& Network() {
        return *engine::Service<game::sdk::desktop::DesktopSdk>::Get().network;
    }
    engine::prefs::PrefsStore& Prefs() { return engine::Service<engine::prefs::PrefsStore>::Get(); }
    const std::filesystem::path& DataDir() const { return _dataDir; }

    // The boot's handshake, after which the desktop's native side starts the SDK (next frame).
    void Boot() {
        game::sdk::KVTools::Instance()->InitSuccess();
        Engine().Step();
    }
    void Frames(int n) { Engine().StepFrames(n); }
    void Seconds(double s) { Engine().StepSeconds(s); }
    double GameTime() { return Engine().GetTime().time; }

    // The events one service wrote so far, in order.
    std::vector<game::sdk::desktop::AnalyticsLine> Events(const char* service) const {
        std::vector<game::sdk::desktop::AnalyticsLine> out;
        std::ifstream in(game::sdk::desktop::JsonlAnalyticsSink::FileIn(_dataDir, service));
        std::string line;
        while (std::getline(in, line))
            if (auto parsed = game::sdk::desktop::ParseAnalyticsLine(line)) out.push_back(*parsed);
        return out;
    }
    int Count(const char* service, const std::string& event) const {
        int n = 0;
        for (const auto& e : Events(service)) n += e.event == event;
        return n;
    }

private:
    void Start() {
        auto driver = std::make_unique<engine::FixedStepDriver>(_def.step);
        engine::Service<engine::Engine>::Install(
            std::make_unique<engine::Engine>(engine::EngineDef{.driver = std::move(driver)}));
        engine::Service<engine::WallClock>::Install(
            std::make_unique<engine::WallClock>(engine::WallClock::StartingAt(_def.start, [] {
                return engine::Service<engine::Engine>::Get().Driver().RealtimeSeconds();
            })));
        engine::Service<engine::platform::Audio>::Install(std::make_unique<engine::platform::SdlAudio>());
        auto device = std::make_unique<engine::platform::FixedDeviceInfo>();
        if (!_def.reachable) device->reachability = engine::platform::NetworkReachability::NotReachable;
        engine::Service<engine::platform::DeviceInfo>::Install(std::move(device));
        engine::Service<engine::platform::AndroidBridge>::Emplace();
        game::sdk::desktop::InstallDesktopSdk({.dataDir = _dataDir, .testAds = _def.ads});
    }
    void Stop() {
        engine::Service<engine::Engine>::Uninstall();  // the scene objects, and with them every singleton
        game::sdk::desktop::UninstallDesktopSdk();
        engine::Service<game::sdk::KorvoSDKAdapter>::Uninstall();
        engine::Service<game::sdk::KVUniversalFunc>::Uninstall();
        engine::Service<engine::platform::AndroidBridge>::Uninstall();
        engine::Service<engine::platform::DeviceInfo>::Uninstall();
        engine::Service<engine::platform::Audio>::Uninstall();
        engine::Service<engine::WallClock>::Uninstall();
    }

    WorldDef _def;
    std::filesystem::path _dataDir;
};

}  // namespace sdk_test
