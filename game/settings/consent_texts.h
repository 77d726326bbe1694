// The consent panel's texts, read from content (settings/consent.json) in the three languages the
// game carries. The panel shows the edition's language; the others are kept beside it so that a
// translator finds them in one place.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/result.h"

namespace game::settings {

struct LocalizedText {
    std::string zh, en, ja;
    // The text this edition shows (the Chinese one on every device).
    const std::string& Shown() const;
};

struct ConsentTexts {
    LocalizedText title, text, termsOfUse, privacyPolicy, ok;
    LocalizedText open;  // the settings panel's link to the consent panel
};

inline constexpr const char* CONSENT_TEXTS_FILE = "settings/consent.json";

// Every field must be an object with non-empty "zh", "en" and "ja" texts; the error names the file
// and the field ("settings/consent.json: title.ja: missing").
engine::Result<ConsentTexts> ParseConsentTexts(std::string_view json, std::string_view file);
// From the installed resources. A missing or bad file is logged and answered with the vocabulary's
// short labels, so the panel still opens and its links still work.
ConsentTexts LoadConsentTexts();

}  // namespace game::settings
