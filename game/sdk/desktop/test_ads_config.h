// How the desktop test-ad network behaves, read from DATA/test-ads.json (every field optional):
// {"fillRate": 1, "loadLatencySeconds": 1, "showFailureRate": 0, "earlyCloseRate": 0,
//  "adDurationSeconds": 5, "neverClose": false, "seed": 1}
// Times are seconds of real time. The same seed gives the same decisions for the same requests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "engine/core/result.h"

namespace game::sdk::desktop {

struct TestAdsConfig {
    double fillRate = 1.0;            // share of loads that fill, 0..1
    double loadLatencySeconds = 1.0;  // from a load request to its answer
    double showFailureRate = 0.0;     // share of shows that fail, 0..1
    double earlyCloseRate = 0.0;      // share of rewarded views the viewer closes early (no reward)
    double adDurationSeconds = 5.0;   // an ad's time on screen (the rewarded countdown)
    bool neverClose = false;          // a show that never sends its close (tries the watchdog)
    std::uint64_t seed = 1;

    // Parses the JSON text; a field of the wrong kind or out of range is an error naming it.
    static engine::Result<TestAdsConfig> Parse(std::string_view json);
    // DATA/test-ads.json: the defaults when the file is absent; when it does not parse, the
    // defaults and one error line giving the reason.
    static TestAdsConfig LoadOrDefaults(const std::filesystem::path& dataDir);
};

// The network's dice: one seeded stream (SplitMix64, the same on every machine and library), drawn
// once per decision in the order the requests arrive.
class TestAdDice {
public:
    explicit TestAdDice(std::uint64_t seed) : _state(seed) {}
    // True with the given probability (0 never, 1 always).
    bool Roll(double probability);

private:
    std::uint64_t Next();
    std::uint64_t _state;
};

}  // namespace game::sdk::desktop
