/*
 * Parse starts from a default TestAdsConfig and overwrites only the keys it finds, so a partial
 * file is enough. One bad value rejects the whole file, and LoadOrDefaults then returns plain
 * defaults. The seed feeds TestAdDice, which moves its state one step per Roll, so results depend
 * on the order of rolls.
 */
#include "game/sdk/desktop/test_ads_config.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/format.h"
#include "engine/core/log.h"

namespace game::sdk::desktop {
namespace {

engine::Result<void> ReadNumber(const nlohmann::json& j, const char* key, double low, double high,
                                double& out) {
    auto it = j.find(key);
    if (it == j.end()) return engine::Ok();
    // Both bounds are allowed. The type test must come first, because get<double> throws on a
    // text.
    if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < low ||
        it->get<double>() > high)
        return engine::Error(engine::Format("'{}' must be a number from {} to {}", key, low, high));
    out = it->get<double>();
    return engine::Ok();
}

}  // namespace

engine::Result<TestAdsConfig> TestAdsConfig::Parse(std::string_view json) {
    nlohmann::json j = nlohmann::json::parse(json, nullptr, false);
    if (j.is_discarded()) return engine::Error("not valid JSON");
    if (!j.is_object()) return engine::Error("not a JSON object");
    TestAdsConfig c;
    // An hour bounds the times: anything longer is a typo, and would stall a headless run.
    for (auto r : {ReadNumber(j, "fillRate", 0, 1, c.fillRate),
                   ReadNumber(j, "loadLatencySeconds", 0, 3600, c.loadLatencySeconds),
                   ReadNumber(j, "showFailureRate", 0, 1, c.showFailureRate),
                   ReadNumber(j, "earlyCloseRate", 0, 1, c.earlyCloseRate),
                   ReadNumber(j, "adDurationSeconds", 0, 3600, c.adDurationSeconds)}) {
        if (!r) return engine::Error(r.error());
    }
    if (auto it = j.find("neverClose"); it != j.end()) {
        if (!it->is_boolean()) return engine::Error("'neverClose' must be true or false");
        c.neverClose = it->get<bool>();
    }
    if (auto it = j.find("seed"); it != j.end()) {
        // 7.0 is refused because it is stored as a float, and 2^63 or more because it turns
        // negative as a signed number.
        if (!it->is_number_integer() || it->get<std::int64_t>() < 0)
            return engine::Error("'seed' must be a whole number >= 0");
        c.seed = it->get<std::uint64_t>();
    }
    return c;
}

TestAdsConfig TestAdsConfig::LoadOrDefaults(const std::filesystem::path& dataDir) {
    const std::filesystem::path file = dataDir / "test-ads.json";
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    engine::Result<TestAdsConfig> parsed = Parse(text.str());
    if (!parsed) {
        engine::Log::Error(engine::Format("test ads: '{}' is ignored: {}", file.string(), parsed.error()));
        return {};
    }
    return *parsed;
}

std::uint64_t TestAdDice::Next() {
    // SplitMix64: the state moves by a fixed odd step and only the output is mixed, so seed 0
    // works like any other.
    std::uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

bool TestAdDice::Roll(double probability) {
    // The top 53 bits fit a double exactly, so u stays below 1: probability 1 always hits and 0
    // never does. Even those certain cases use up a draw, so changing a rate does not shift the
    // numbers later rolls get.
    const double u = static_cast<double>(Next() >> 11) * 0x1.0p-53;  // [0, 1)
    return u < probability;
}

}  // namespace game::sdk::desktop
