/*
 * Carries out a review in two steps: a request is recorded and answered with a numbered token, and
 * a launch with a valid token opens the card and reports completion when it closes. Tapping the
 * button and running out of time both end in ReviewCard::Close, which runs the waiting callback.
 * The functions at the end register the client and an address opener as services and undo just
 * that.
 */
#include "game/settings/desktop_review_client.h"

#include <fstream>

#include "engine/core/engine.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/service.h"
#include "engine/core/wall_clock.h"
#include "engine/platform/url_opener.h"

namespace game::settings {

using engine::platform::ReviewErrorCode;

void ReviewCard::OnStart() {
    if (auto* close = _closeBtn.Get())
        AddSubscription(close->Clicked().Subscribe([this](engine::rx::Unit) { Close(); }));
}

void ReviewCard::Open(std::function<void()> closed) {
    _closed = std::move(closed);
    if (auto* card = _card.Get()) card->SetActive(true);
    Invoke("Close", showSeconds, [this] { Close(); });
}

bool ReviewCard::IsOpen() const {
    const auto* card = _card.Get();
    return card && card->IsActiveSelf();
}

void ReviewCard::Close() {
    // Stops the pending timer after a tap. Otherwise, with showSeconds at 4 and a tap after one
    // second, a card reopened soon after could be closed by the old timer three seconds after the
    // tap.
    CancelInvoke("Close");
    if (auto* card = _card.Get()) card->SetActive(false);
    // _closed is emptied before the call, so a second Close runs nothing, and a callback that
    // opens the card again can store a new one.
    if (auto closed = std::exchange(_closed, nullptr)) closed();
}

void DesktopReviewClient::RequestReviewFlow(
    std::function<void(ReviewErrorCode, engine::platform::ReviewInfo)> done) {
    ++_requests;
    engine::Log::Info("review: the player was asked for a review (desktop card)");
    if (!_dataDir.empty()) {
        const auto* clock = engine::Service<engine::WallClock>::TryGet();
        const std::string when =
            engine::FormatLocalDateTime(clock ? clock->Now() : engine::WallClock().Now());
        // Append mode keeps earlier requests; each adds one JSON object on its own line. A failed
        // write is only logged, and the request still succeeds.
        std::ofstream out(_dataDir / "review_requests.jsonl", std::ios::app);
        out << "{\"requested\":\"" << when << "\"}\n";
        if (!out)
            engine::Log::Warn("review: cannot record the request in " +
                              (_dataDir / "review_requests.jsonl").string());
    }
    // Incremented before use, so the first token is 1 and 0 is left to mean no request.
    done(ReviewErrorCode::NoError, engine::platform::ReviewInfo{++_issued});
}

void DesktopReviewClient::LaunchReviewFlow(const engine::platform::ReviewInfo& info,
                                           std::function<void(ReviewErrorCode)> done) {
    // After two requests, tokens 1 and 2 pass while 0 and 3 are refused. A token is not used up by
    // a launch.
    if (info.token == 0 || info.token > _issued) {
        done(ReviewErrorCode::InvalidRequest);
        return;
    }
    ReviewCard* card = nullptr;
    if (auto* engine = engine::Service<engine::Engine>::TryGet())
        card = engine->FindObjectOfType<ReviewCard>();
    // With no card to show, the flow completes at once as a success, so a caller waiting for done
    // is not held up.
    if (!card) {
        done(ReviewErrorCode::NoError);
        return;
    }
    card->Open([done = std::move(done)] { done(ReviewErrorCode::NoError); });
}

namespace {
// What InstallLinkServices put in, so that Uninstall leaves others' services alone.
struct InstalledLinkServices {
    bool review = false;
    bool opener = false;
};
}  // namespace

void InstallLinkServices(const LinkServicesDef& def) {
    // Records which services are added below; one that was already installed leaves its mark
    // false.
    auto& mine = engine::Service<InstalledLinkServices>::Emplace();
    if (!engine::Service<engine::platform::ReviewClient>::IsInstalled()) {
        engine::Service<engine::platform::ReviewClient>::Emplace<DesktopReviewClient>(def.dataDir);
        mine.review = true;
    }
    if (!engine::Service<engine::platform::UrlOpener>::IsInstalled()) {
        if (def.windowed) {
            engine::Service<engine::platform::UrlOpener>::Emplace<engine::platform::DesktopUrlOpener>();
        } else {
            engine::Service<engine::platform::UrlOpener>::Emplace<engine::platform::RecordingUrlOpener>();
        }
        mine.opener = true;
    }
}

void UninstallLinkServices() {
    const auto* mine = engine::Service<InstalledLinkServices>::TryGet();
    // No record means nothing was installed here, so the call does nothing.
    if (!mine) return;
    if (mine->review) engine::Service<engine::platform::ReviewClient>::Uninstall();
    if (mine->opener) engine::Service<engine::platform::UrlOpener>::Uninstall();
    // The record goes last because `mine` points to it.
    engine::Service<InstalledLinkServices>::Uninstall();
}

}  // namespace game::settings
