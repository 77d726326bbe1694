// The in-app review on the desktop: no store to ask, so the request is recorded (a log line and a
// line in DATA/review_requests.jsonl) and the launch shows a small card in the game that thanks
// the player; the flow completes when the card is tapped away or after a few seconds. It asks for
// nothing and sends nothing, as the store's own flow gives the game no verdict.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/platform/review_client.h"
#include "engine/ui/button.h"

namespace game::settings {

// The card a launch shows; one in the game scene (built with the rating panel).
class ReviewCard final : public engine::Component {
public:
    engine::Handle<engine::SceneObject> _card;
    engine::Handle<engine::ui::Button> _closeBtn;
    float showSeconds = 4.0f;  // game time before it goes by itself

    // Shows the card; `closed` runs once when it goes.
    void Open(std::function<void()> closed);
    bool IsOpen() const;
    void Close();

protected:
    void OnStart() override;

private:
    std::function<void()> _closed;
};

class DesktopReviewClient final : public engine::platform::ReviewClient {
public:
    // `dataDir` empty: the request is only logged.
    explicit DesktopReviewClient(std::filesystem::path dataDir = {}) : _dataDir(std::move(dataDir)) {}

    void RequestReviewFlow(
        std::function<void(engine::platform::ReviewErrorCode, engine::platform::ReviewInfo)> done) override;
    void LaunchReviewFlow(const engine::platform::ReviewInfo& info,
                          std::function<void(engine::platform::ReviewErrorCode)> done) override;

    int Requests() const { return _requests; }

private:
    std::filesystem::path _dataDir;
    int _requests = 0;
    std::uint64_t _issued = 0;
};

struct LinkServicesDef {
    std::filesystem::path dataDir;
    bool windowed = false;  // a window opens addresses with the desktop's handler; headless runs record them
};

// Installs the review client (this desktop card) and the address opener, unless a test or the
// shell installed its own; Uninstall removes only what Install put in.
void InstallLinkServices(const LinkServicesDef& def);
void UninstallLinkServices();

}  // namespace game::settings
