/*
 * Load reads the whole file into memory and hands the text to Parse, which builds a separate map.
 * Load moves that map in only when every entry passed, so one value that is not a string costs the
 * whole set, not just its own key. After that, ValueForKey only looks keys up.
 */
#include "game/sdk/desktop/online_params_file.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/format.h"
#include "engine/core/log.h"

namespace game::sdk::desktop {

engine::Result<std::map<std::string, std::string, std::less<>>> OnlineParamsFile::Parse(
    std::string_view json) {
    // With exceptions turned off, broken text comes back as a discarded value instead of a throw.
    nlohmann::json j = nlohmann::json::parse(json, nullptr, false);
    if (j.is_discarded()) return engine::Error("not valid JSON");
    if (!j.is_object()) return engine::Error("not a JSON object of key -> text");
    std::map<std::string, std::string, std::less<>> values;
    for (const auto& [key, value] : j.items()) {
        if (!value.is_string()) return engine::Error(engine::Format("the value of '{}' is not a text", key));
        values.emplace(key, value.get<std::string>());
    }
    return values;
}

OnlineParamsFile OnlineParamsFile::Load(const std::filesystem::path& dataDir) {
    OnlineParamsFile file;
    const std::filesystem::path path = dataDir / "online-params.json";
    std::ifstream in(path, std::ios::binary);
    if (!in) return file;
    std::ostringstream text;
    text << in.rdbuf();
    auto parsed = Parse(text.str());
    if (!parsed) {
        engine::Log::Error(
            engine::Format("Korvo: '{}' is ignored, no remote values: {}", path.string(), parsed.error()));
        return file;
    }
    file._values = std::move(*parsed);
    return file;
}

// An absent key and a key set to "" both give an empty string, so callers cannot tell them apart.
std::string OnlineParamsFile::ValueForKey(std::string_view key) const {
    auto it = _values.find(key);
    return it == _values.end() ? std::string() : it->second;
}

}  // namespace game::sdk::desktop
