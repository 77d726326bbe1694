// Feeds arbitrary text to the desktop SDK's two settings readers (DATA/online-params.json and
// DATA/test-ads.json). Each must answer with values or a reason, never crash or hang; the remote
// values must be exactly the texts the JSON holds, and the test-ad settings must lie in the ranges
// the network relies on (a share outside 0..1 or an endless latency would stall a headless run).
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/sdk/desktop/online_params_file.h"
#include "game/sdk/desktop/test_ads_config.h"

namespace {

using game::sdk::desktop::OnlineParamsFile;
using game::sdk::desktop::TestAdsConfig;
using nlohmann::json;

bool InRange(double v, double low, double high) {
    return std::isfinite(v) && v >= low && v <= high;
}

void CheckOnlineParams(std::string_view text) {
    auto values = OnlineParamsFile::Parse(text);
    if (!values) {
        if (values.error().empty()) std::abort();
        return;
    }
    // Every key of the object, each with its text; nothing added, nothing lost.
    const json j = json::parse(text);
    if (!j.is_object() || values->size() != j.size()) std::abort();
    for (const auto& [key, value] : j.items()) {
        auto it = values->find(key);
        if (it == values->end() || !value.is_string() || it->second != value.get<std::string>()) std::abort();
    }
}

void CheckTestAds(std::string_view text) {
    auto config = TestAdsConfig::Parse(text);
    if (!config) {
        if (config.error().empty()) std::abort();
        return;
    }
    const TestAdsConfig& c = *config;
    if (!InRange(c.fillRate, 0, 1) || !InRange(c.showFailureRate, 0, 1) || !InRange(c.earlyCloseRate, 0, 1) ||
        !InRange(c.loadLatencySeconds, 0, 3600) || !InRange(c.adDurationSeconds, 0, 3600)) {
        std::abort();
    }
    // A seed that is given is the seed that is used.
    const json j = json::parse(text);
    if (j.contains("seed") && j["seed"].get<std::uint64_t>() != c.seed) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckOnlineParams(text);
    CheckTestAds(text);
    return 0;
}
