// The test-ad card a windowed desktop run shows while the test-ad network has an ad on screen: a
// dimmed full screen, a labelled card, the countdown of a rewarded video, and a close control once
// the countdown is over (clicking it is the viewer closing the ad). It lives on the network's pump
// object, builds its UI when an ad starts and removes it when the ad ends. Needs the UI
// (engine::Service<engine::ui::UiSystem>); without one (headless) it draws nothing.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/scene_object.h"
#include "game/sdk/desktop/test_ad_network.h"

namespace engine::ui {
class TextLabel;
class Button;
}  // namespace engine::ui

namespace game::sdk::desktop {

class TestAdOverlay final : public engine::Component {
public:
    std::shared_ptr<TestAdNetwork> network;

    // The close control, for tools and tests (what a click on it does); false while it is hidden.
    bool ClickClose();
    bool IsShown() const { return static_cast<bool>(_root); }
    bool IsCloseShown() const;
    // The countdown text of a rewarded video ("5" ... "1"); empty for an interstitial or when none.
    std::string CountdownText() const;

protected:
    void OnLateUpdate() override;
    // Busy while an ad is up (its countdown) or its card still has to go.
    double RestSeconds() const override;
    void OnDestroy() override;

private:
    void Build(TestAdNetwork::Showing kind);
    void Remove();

    engine::Handle<engine::SceneObject> _root;
    engine::Handle<engine::ui::TextLabel> _countdown;
    engine::Handle<engine::ui::Button> _close;
    engine::Handle<engine::SceneObject> _closeObject;
    int _shownSeconds = -1;
};

}  // namespace game::sdk::desktop
