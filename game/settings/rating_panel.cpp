// The mail link carries texts of the device (model, system, language) that the game does not
// control. Each part after "mailto:address?" is percent-encoded byte by byte, so no '&', '?', '#',
// '%', line break or other byte of those texts can start a header of its own or cut the link short.
#include "game/settings/rating_panel.h"

#include <memory>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/service.h"
#include "engine/platform/device_info.h"
#include "engine/platform/review_client.h"
#include "engine/platform/url_opener.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text_label.h"
#include "game/services/firebase_event_sender.h"
#include "game/services/game_analytics_event_sender.h"
#include "game/values/player_values.h"

namespace game::settings {

namespace ui = engine::ui;
using engine::platform::ReviewErrorCode;

namespace {

bool AlreadyRated() {
    // The default of -1 stands for a key that was never stored; only a stored 1 counts as rated.
    return engine::Service<engine::prefs::PrefsStore>::Get().GetInt(RatingPanel::ALREADY_RATED_KEY, -1) == 1;
}
void SetAlreadyRated() {
    engine::Service<engine::prefs::PrefsStore>::Get().SetInt(RatingPanel::ALREADY_RATED_KEY, 1);
}

// What the two steps of the review flow hand back, shared with their callbacks (which may come at
// once or in a later frame).
struct ReviewProgress {
    bool done = false;
    ReviewErrorCode error = ReviewErrorCode::NoError;
    engine::platform::ReviewInfo info;
};

}  // namespace

void RatingPanel::OnStart() {
    // The rating must be reset before the two calls below, since both draw from it: all stars
    // start inactive and the submit button disabled.
    rate = 0;
    SetStarsRating();
    SetSubmiBtnActivated();
    for (std::size_t i = 0; i < _stars.size(); ++i) {
        if (auto* star = _stars[i].Get()) {
            // Each handler captures its own copy of the index. An empty star slot is skipped
            // without shifting the numbers of the stars after it.
            const int index = static_cast<int>(i);
            AddSubscription(
                star->Clicked().Subscribe([this, index](engine::rx::Unit) { UpdateRating(index); }));
        }
    }
    if (auto* notNow = _notNowBtn.Get())
        AddSubscription(notNow->Clicked().Subscribe([this](engine::rx::Unit) { Hide(); }));
    if (auto* submit = _submitBtn.Get())
        AddSubscription(submit->Clicked().Subscribe([this](engine::rx::Unit) { OnSubmit(); }));
}

void RatingPanel::Show() {
    // Counts each call, including those that return early because the player has already rated.
    ++_calls;
    if (AlreadyRated()) return;
    _shown = true;
    StartTask(ShowReviewCoroutine());
    // The flag is set once the flow has been started, whatever its outcome, so later calls stop at
    // the check above.
    SetAlreadyRated();
}

// Runs the review in two steps, request and launch. Each hands the client a callback and then
// waits frame by frame until that callback sets done; an error in the first step ends the task
// before the launch.
engine::task::Task RatingPanel::ShowReviewCoroutine() {
    engine::Log::Info("ShowReviewCoroutine");
    auto* client = engine::Service<engine::platform::ReviewClient>::TryGet();
    if (!client) {
        engine::Log::Warn("rating: no review client is installed");
        co_return;
    }
    // Shared ownership lets a late callback write its result even if this task no longer exists.
    auto progress = std::make_shared<ReviewProgress>();
    client->RequestReviewFlow([progress](ReviewErrorCode error, engine::platform::ReviewInfo info) {
        progress->done = true;
        progress->error = error;
        progress->info = info;
    });
    while (!progress->done) co_await engine::task::NextFrame();
    if (progress->error != ReviewErrorCode::NoError) {
        engine::Log::Warn("requestFlowOperation.Error != ReviewErrorCode.NoError");
        co_return;
    }
    // Frames may have passed during the wait, so the client is looked up again instead of trusting
    // the earlier pointer.
    client = engine::Service<engine::platform::ReviewClient>::TryGet();
    if (!client) co_return;
    // Must be reset before the launch: the callback may come at once, and a reset after it would
    // erase its answer and leave the loop below waiting forever.
    progress->done = false;
    client->LaunchReviewFlow(progress->info, [progress](ReviewErrorCode error) {
        progress->done = true;
        progress->error = error;
    });
    while (!progress->done) co_await engine::task::NextFrame();
    if (progress->error != ReviewErrorCode::NoError) {
        engine::Log::Warn("aunchFlowOperation.Error != ReviewErrorCode.NoError");
    } else {
        engine::Log::Info("ShowReviewCoroutine End");
    }
}

void RatingPanel::Hide() {
    if (auto* panel = _panel.Get()) panel->SetActive(false);
}

void RatingPanel::UpdateRating(int index) {
    rate = GetRate(index);
    SetStarsRating();
    SetSubmiBtnActivated();
}

void RatingPanel::SetStarsRating() {
    for (std::size_t i = 0; i < _stars.size(); ++i) {
        ui::Button* star = _stars[i].Get();
        if (!star) continue;
        // A button without a target graphic falls back to the graphic on its own object; with
        // neither, the star is not coloured.
        ui::Graphic* graphic = star->TargetGraphic().Get();
        if (!graphic) graphic = star->Owner().GetComponent<ui::Graphic>();
        // Star i stands for a rating of i + 1: with rate 3, indexes 0 to 2 are active and index 3,
        // which needs 4, is not.
        if (graphic) graphic->SetColor(rate >= static_cast<int>(i) + 1 ? activeStarColor : deactiveStarColor);
    }
}

void RatingPanel::SetSubmiBtnActivated() {
    ui::Button* submit = _submitBtn.Get();
    if (!submit) return;
    // Submitting needs at least one star; the label colour below follows the same condition.
    submit->SetInteractable(rate > 0);
    if (auto* label = submit->Owner().GetComponentInChildren<ui::TextLabel>(true))
        label->SetColor(rate > 0 ? activeSubmitColor : deactiveSubmitColor);
}

// OnSubmitted runs first, while the panel has not yet been hidden by this call. The rating is
// stored and the panel closed before the events are posted, and opening an address comes last.
void RatingPanel::OnSubmit() {
    if (OnSubmitted) OnSubmitted();
    SetAlreadyRated();
    Hide();
    if (auto* firebase = game::services::FirebaseEventSender::Instance()) firebase->PostEventOnRating(rate);
    if (auto* ga = game::services::GameAnalyticsEventSender::Instance())
        ga->PostEventOnRating(rate, game::values::ClearedStageLevel::Value());
    // Ratings below 4 lead to the feedback mail, 4 and above to the store page.
    if (rate < 4) {
        OpenMailer();
    } else {
        Open(andURL);
    }
}

void RatingPanel::LinkToStorePage() {
    Open(andURL);
}

void RatingPanel::OpenMailer() {
    const auto* device = engine::Service<engine::platform::DeviceInfo>::TryGet();
    // Stands in when no device service is installed, so the mail can still be composed. It must
    // live until MailBody returns, because that takes it by reference.
    const engine::platform::FixedDeviceInfo unknown;
    Open(MailLink(feedbackMailAddress, feedbackMailTitle, MailBody(device ? *device : unknown)));
}

// Failures are only logged; callers get no result and carry on.
void RatingPanel::Open(const std::string& url) {
    auto* opener = engine::Service<engine::platform::UrlOpener>::TryGet();
    if (!opener) {
        engine::Log::Warn("rating: no address opener is installed");
        return;
    }
    if (auto opened = opener->Open(url); !opened.ok()) engine::Log::Warn("rating: " + opened.error());
}

std::string RatingPanel::MailBody(const engine::platform::DeviceInfo& device, std::string_view nl) {
    std::string body;
    const auto line = [&](std::string_view text) {
        body += text;
        body += nl;
    };
    // The blank lines at the top leave the player room to write above the device details.
    line("");
    line("");
    line("-----------------------------");
    line("");
    line("Device   : " + device.DeviceModel());
    line("OS       : " + device.OperatingSystem());
    line("Ver      : 1.0.1");
    line("Language : " + device.SystemLanguage());
    return body;
}

std::string RatingPanel::EscapeDataString(std::string_view text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    // Reserves for the worst case, in which each byte becomes three characters.
    out.reserve(text.size() * 3);
    for (const char ch : text) {
        // char may be signed, and a byte above 0x7F would then be negative and give a wrong index
        // into HEX after the shift.
        const auto c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += ch;
        } else {
            // The high half of the byte comes first: a space (0x20) becomes "%20", and the two
            // UTF-8 bytes of "é" become "%C3%A9".
            out += '%';
            out += HEX[c >> 4];
            out += HEX[c & 0x0F];
        }
    }
    return out;
}

// Only subject and body are escaped; the address goes in as it is and must already be fit for a
// link. A subject "A&B" gives "?subject=A%26B", so the one bare '&' is the separator before body.
std::string RatingPanel::MailLink(std::string_view address, std::string_view subject, std::string_view body) {
    return "mailto:" + std::string(address) + "?subject=" + EscapeDataString(subject) +
           "&body=" + EscapeDataString(body);
}

}  // namespace game::settings
