// The addresses and texts the build sets for links, the rating dialog and the feedback mail. None
// is fixed in the logic: a store build changes them here (or a launcher passes others in).
#pragma once

#include <string>

namespace game::settings {

struct LinkSettings {
    std::string storePageURL = "https://drawfix.example/store/android";  // four or five stars lead here
    std::string appStoreURL = "https://drawfix.example/store/ios";       // kept beside it; no flow reads it
    std::string feedbackMailAddress = "feedback@drawfix.example";
    std::string feedbackMailTitle = "DrawFix 意见反馈";
    std::string termsOfUseURL = "https://drawfix.example/terms";
    std::string privacyPolicyURL = "https://drawfix.example/privacy";
    std::string instagramURL = "https://drawfix.example/social";  // the game's social-media page
};

// The build's settings (a constant of the build; tests pass their own where they need to).
inline const LinkSettings& DefaultLinkSettings() {
    static const LinkSettings settings;
    return settings;
}

}  // namespace game::settings
