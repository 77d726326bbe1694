// RatingPanel: the review request, made once per installation. Show() starts the store's in-app
// review flow and records under "ALREADY_RATED" that it was asked, whatever comes of it. The same
// component carries a five-star feedback dialog (high ratings go to the store page, low ones to a
// feedback mail); nothing in the game opens that dialog.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/task/task.h"
#include "engine/ui/button.h"
#include "engine/ui/color.h"
#include "game/common/palette.h"
#include "game/settings/link_settings.h"

namespace engine::platform {
class DeviceInfo;
}

namespace game::settings {

class RatingPanel final : public engine::Component {
public:
    static constexpr std::string_view ALREADY_RATED_KEY = "ALREADY_RATED";

    engine::Handle<engine::SceneObject> _panel;              // the star dialog
    std::vector<engine::Handle<engine::ui::Button>> _stars;  // star i stands for rating i + 1
    engine::ui::Color activeStarColor = engine::ui::Color::Hex(0xffc83d);
    engine::ui::Color deactiveStarColor = common::palette::STONE;
    engine::Handle<engine::ui::Button> _notNowBtn;
    engine::Handle<engine::ui::Button> _submitBtn;
    engine::ui::Color activeSubmitColor = engine::ui::Color::White();
    engine::ui::Color deactiveSubmitColor = engine::ui::Color::Hex(0xffffff, 0.5f);
    std::string andURL = DefaultLinkSettings().storePageURL;
    std::string iOSURL = DefaultLinkSettings().appStoreURL;
    std::string feedbackMailAddress = DefaultLinkSettings().feedbackMailAddress;
    std::string feedbackMailTitle = DefaultLinkSettings().feedbackMailTitle;
    std::int32_t rate = 0;
    std::function<void()> OnSubmitted;  // optional, called first on submit

    // The review request; a second call (in this run or any later one) does nothing.
    void Show();
    void Hide();
    void UpdateRating(int index);
    void SetRate(int index) { rate = GetRate(index); }
    int GetRate(int index) const { return index + 1; }
    void SetStarsRating();
    void SetSubmiBtnActivated();
    void OnSubmit();
    void LinkToStorePage();
    void OpenMailer();

    // Whether this component made the request, and how often Show was called.
    bool WasShown() const { return _shown; }
    int ShowCalls() const { return _calls; }

    // The feedback mail's body: two empty lines, a rule, an empty line, then the device, system,
    // version and language lines, each ended by `newline`.
    static std::string MailBody(const engine::platform::DeviceInfo& device, std::string_view newline = "\n");
    // RFC 3986 percent-encoding for data: only letters, digits and - . _ ~ stay as they are.
    static std::string EscapeDataString(std::string_view text);
    // "mailto:" + address + "?subject=" + encoded subject + "&body=" + encoded body.
    static std::string MailLink(std::string_view address, std::string_view subject, std::string_view body);

protected:
    void OnStart() override;

private:
    engine::task::Task ShowReviewCoroutine();
    void Open(const std::string& url);

    bool _shown = false;
    int _calls = 0;
};

}  // namespace game::settings
