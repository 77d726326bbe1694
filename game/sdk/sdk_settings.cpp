/*
 * Reads the SDK settings from JSON and gives the rest of the layer one place to ask for them.
 * LoadOrDefaults reads the file and passes its text to Parse, which either returns a complete
 * SdkSettings or an error, so a file with one bad entry contributes nothing. Current is separate
 * from loading: it looks only at the installed service and does not read the file.
 */
#include "game/sdk/sdk_settings.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/service.h"

namespace game::sdk {

engine::Result<SdkSettings> SdkSettings::Parse(std::string_view json) {
    // With the last argument false, malformed text yields a discarded value instead of an
    // exception.
    nlohmann::json j = nlohmann::json::parse(json, nullptr, false);
    if (j.is_discarded()) return engine::Error("not valid JSON");
    if (!j.is_object()) return engine::Error("not a JSON object");
    SdkSettings s;
    struct Text {
        const char* key;
        std::string* out;
    };
    for (const Text& t : {Text{"adAppKey", &s.adAppKey}, Text{"gaGameKey", &s.gaGameKey},
                          Text{"gaSecretKey", &s.gaSecretKey}, Text{"tenjinKey", &s.tenjinKey},
                          Text{"umengAppKey", &s.umengAppKey}, Text{"privacyPolicyUrl", &s.privacyPolicyUrl},
                          Text{"qqGroupNumber", &s.qqGroupNumber}, Text{"qqGroupKey", &s.qqGroupKey}}) {
        // An absent key keeps the default from the struct, and keys not in the table are ignored.
        // A key of the wrong type fails the whole parse; the error names the key and leaves out
        // its value, as LoadOrDefaults logs that text.
        auto it = j.find(t.key);
        if (it == j.end()) continue;
        if (!it->is_string()) return engine::Error(engine::Format("'{}' must be a text", t.key));
        *t.out = it->get<std::string>();
    }
    struct Seconds {
        const char* key;
        double* out;
    };
    for (const Seconds& t : {Seconds{"showWatchdogSeconds", &s.showWatchdogSeconds},
                             Seconds{"showCloseGraceSeconds", &s.showCloseGraceSeconds}}) {
        auto it = j.find(t.key);
        if (it == j.end()) continue;
        // The type test has to come first, because get<double>() throws on a value such as a
        // string. 0 is refused and 86400 is accepted.
        if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() <= 0 ||
            it->get<double>() > 86400)
            return engine::Error(
                engine::Format("'{}' must be a number of seconds above 0 and up to 86400", t.key));
        *t.out = it->get<double>();
    }
    return s;
}

SdkSettings SdkSettings::LoadOrDefaults(const std::filesystem::path& dataDir) {
    const std::filesystem::path file = dataDir / "sdk-settings.json";
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened gives the defaults without a log line.
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    engine::Result<SdkSettings> parsed = Parse(text.str());
    if (!parsed) {
        engine::Log::Error(engine::Format("Korvo: '{}' is ignored: {}", file.string(), parsed.error()));
        return {};
    }
    return *parsed;
}

const SdkSettings& SdkSettings::Current() {
    // Static, so the reference returned without an installed service stays valid after the call.
    static const SdkSettings defaults;
    const SdkSettings* installed = engine::Service<SdkSettings>::TryGet();
    return installed ? *installed : defaults;
}

}  // namespace game::sdk
