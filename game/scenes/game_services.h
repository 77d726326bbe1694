// Everything a run of the game needs beside the engine, the UI and the renderer (which the shell
// makes): content resources, tweens, the wall clock, device information, haptics, audio and the
// sound effects (in a window only), the desktop publisher SDK, the end-of-frame flush of the
// player's values, the stage catalogue and the two scenes. Made once at start, after the shell's
// runtime; torn down in reverse order.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/result.h"
#include "engine/core/wall_clock.h"
#include "engine/platform/device_info.h"
#include "game/sdk/desktop/test_ads_config.h"
#include "game/stage/stage_catalogue.h"

namespace game::scenes {

struct GameServicesDef {
    std::filesystem::path dataDir;
    std::filesystem::path contentDir;          // empty: game::stage::DefaultContentDir()
    std::optional<engine::LocalDateTime> now;  // the wall clock's start (--now); the system clock otherwise
    bool windowed = false;                     // a window: real audio and device, ads closed by the viewer
    std::optional<game::sdk::desktop::TestAdsConfig> testAds;  // DATA/test-ads.json when not given
    bool adsClosedByViewer = false;  // headless too: a test ad waits for a tap on its close control
    // Fixed answers of the device, in a window too: a recorded session and its replay read the same.
    std::optional<engine::platform::FixedDeviceInfo> device = std::nullopt;
};

class GameServices {
public:
    // Fails only when no stage of the catalogue is usable (the message says why); bad entries are
    // logged and skipped.
    static engine::Result<std::unique_ptr<GameServices>> Install(const GameServicesDef& def);
    ~GameServices();
    GameServices(const GameServices&) = delete;
    GameServices& operator=(const GameServices&) = delete;

    const game::stage::StageCatalogue& Catalogue() const { return *_catalogue; }
    std::shared_ptr<const game::stage::StageCatalogue> SharedCatalogue() const { return _catalogue; }
    const std::filesystem::path& ContentDir() const { return _contentDir; }

private:
    GameServices() = default;
    std::shared_ptr<const game::stage::StageCatalogue> _catalogue;
    std::filesystem::path _contentDir;
    std::uint64_t _flushSystem = 0;
};

}  // namespace game::scenes
