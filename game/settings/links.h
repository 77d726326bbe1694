// Small components around outside addresses and the network:
//   GDPRManager        the consent panel's terms-of-use and privacy-policy links (its OK button is
//                      closed by the layout)
//   OurGamesVideoClip  the promotion tile of another game of ours: name and store page from the
//                      remote configuration, its animated picture from the GIF player beside it
//   NetworkChecker     shows a warning while the internet cannot be reached (every fixed step)
//   LeaderBoards       the leaderboard interface; it has nothing behind it on this platform
// Every address comes from the build's link settings or the remote configuration.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/text_label.h"
#include "game/common/korvo_scene_singleton.h"
#include "game/settings/link_settings.h"

namespace game::settings {

class GDPRManager final : public engine::Component {
public:
    std::string TermsOfUseURL = DefaultLinkSettings().termsOfUseURL;
    std::string PrivacyPolicyURL = DefaultLinkSettings().privacyPolicyURL;

    void TermsOfUseOnClick();
    void PrivacyPolicyOnClick();
    void OKOnClick() {}
};

// One promoted game as the tile's data lists it. Only the name label and the remote address are
// driven today; the list stays for a tile that rotates through several games.
struct OurGameVideoDataSet {
    std::string AppName;
    std::string URL_Android;
    std::string URL_iOS;
    const std::string& URL() const { return URL_Android; }
};

class OurGamesVideoClip final : public engine::Component {
public:
    std::vector<OurGameVideoDataSet> _ourGameDatas;
    engine::Handle<engine::ui::TextLabel> _appName;
    int index = 0;

    // Bound to the tile's button: the promoted game's store page.
    void OpenURL();

protected:
    // Once its fields are set: a tile built by code gets its label after the component.
    void OnStart() override;
};

class NetworkChecker final : public engine::Component {
public:
    engine::Handle<engine::SceneObject> _worningPanel;

protected:
    void OnFixedUpdate() override;
    // The device's answer is re-read at most once a second; so is the warning.
    double RestSeconds() const override { return 1.0; }
};

class LeaderBoards final : public game::common::KorvoSceneSingleton<LeaderBoards> {
public:
    void init() {}
    void AuthenticateToGameCenter() {}
    void ReportScore(std::int64_t score, const std::string& leaderboardID) {
        (void)score;
        (void)leaderboardID;
    }
    void ShowLeaderboard() {}
};

}  // namespace game::settings
