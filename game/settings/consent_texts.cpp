/*
 * Reads the consent texts from JSON on an all-or-nothing basis. The first bad field throws a
 * Fault, ParseConsentTexts turns it into an error result, and LoadConsentTexts answers any failure
 * with built-in labels. A caller of LoadConsentTexts thus has no error to handle, but one bad
 * translation replaces the whole file's texts.
 */
#include "game/settings/consent_texts.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#include "engine/assets/resources.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/service.h"
#include "game/settings/global_config.h"

namespace game::settings {

const std::string& LocalizedText::Shown() const {
    // Chinese is tested first and wins over the Japanese check; English is the remainder.
    if (GlobalConfig::IsLocaleCN()) return zh;
    return GlobalConfig::IsLocaleJP() ? ja : en;
}

namespace {

using nlohmann::json;

// Thrown by Read and caught in ParseConsentTexts, so it does not leave this file. The field is a
// path such as "title" or "title.ja".
struct Fault {
    std::string field, why;
};

LocalizedText Read(const json& root, const char* key) {
    auto it = root.find(key);
    if (it == root.end()) throw Fault{key, "missing"};
    if (!it->is_object()) throw Fault{key, "not an object of zh, en and ja"};
    LocalizedText out;
    // Each language is paired with a pointer into the result, so one loop checks and fills all
    // three. The order decides which fault is reported: with en and ja both missing, the error
    // names en.
    for (auto [lang, into] : {std::pair{"zh", &out.zh}, std::pair{"en", &out.en}, std::pair{"ja", &out.ja}}) {
        const std::string field = engine::Format("{}.{}", key, lang);
        auto t = it->find(lang);
        if (t == it->end()) throw Fault{field, "missing"};
        if (!t->is_string()) throw Fault{field, "not a text"};
        *into = t->get<std::string>();
        // A text of only spaces, tabs or line breaks counts as empty.
        if (into->find_first_not_of(" \t\r\n") == std::string::npos) throw Fault{field, "empty"};
    }
    return out;
}

ConsentTexts Fallback() {
    // The values fill zh, en and ja by position. The Japanese slot takes the English label here
    // and in the terms below.
    const LocalizedText privacy{LocalizationText::PRIVACY_POLICY::CN(),
                                LocalizationText::PRIVACY_POLICY::EN(),
                                LocalizationText::PRIVACY_POLICY::EN()};
    const LocalizedText terms{"使用条款", "Terms of use", "Terms of use"};
    const LocalizedText ok{"OK", "OK", "OK"};
    // The body text stays empty in every language, so the panel gets labels but no paragraph.
    return ConsentTexts{.title = privacy,
                        .text = {},
                        .termsOfUse = terms,
                        .privacyPolicy = privacy,
                        .ok = ok,
                        .open = privacy};
}

}  // namespace

engine::Result<ConsentTexts> ParseConsentTexts(std::string_view text, std::string_view file) {
    // The last argument turns exceptions off: a syntax error comes back as a discarded value,
    // tested next.
    const json root = json::parse(text, nullptr, false);
    if (root.is_discarded()) return engine::Error(engine::Format("{}: not valid JSON", file));
    if (!root.is_object()) return engine::Error(engine::Format("{}: not a JSON object", file));
    try {
        // Braced initialisers run in order, so with faults in both title and ok only title is
        // reported.
        return ConsentTexts{.title = Read(root, "title"),
                            .text = Read(root, "text"),
                            .termsOfUse = Read(root, "termsOfUse"),
                            .privacyPolicy = Read(root, "privacyPolicy"),
                            .ok = Read(root, "ok"),
                            .open = Read(root, "open")};
    } catch (const Fault& f) {
        return engine::Error(engine::Format("{}: {}: {}", file, f.field, f.why));
    }
}

ConsentTexts LoadConsentTexts() {
    auto* resources = engine::Service<engine::assets::Resources>::TryGet();
    // With no resources service the labels are returned without a warning, unlike the failures
    // below.
    if (!resources) return Fallback();
    auto path = resources->ResolveFile(CONSENT_TEXTS_FILE);
    // An unresolved path leaves the stream on an empty path, which cannot open; the test below
    // covers both cases.
    std::ifstream in(path ? path.value() : std::filesystem::path(), std::ios::binary);
    if (!path || !in) {
        engine::Log::Warn(engine::Format("settings: {}: cannot be read; the consent panel shows short labels",
                                         CONSENT_TEXTS_FILE));
        return Fallback();
    }
    std::ostringstream text;
    text << in.rdbuf();
    auto parsed = ParseConsentTexts(text.str(), CONSENT_TEXTS_FILE);
    if (!parsed) {
        engine::Log::Warn(
            engine::Format("settings: {}; the consent panel shows short labels", parsed.error()));
        return Fallback();
    }
    return std::move(parsed).value();
}

}  // namespace game::settings
