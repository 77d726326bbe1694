// Built from plain UI parts (images, labels, a button) at the moment an ad starts, on a canvas
// sorted above everything the game shows, and taken down when it ends; a steady frame only
// compares the countdown's whole second with the one shown and rewrites the label when it changes.
#include "game/sdk/desktop/test_ad_overlay.h"

#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "game/common/ui_parts.h"

namespace game::sdk::desktop {
namespace {

namespace ui = engine::ui;

constexpr int OVERLAY_SORTING_ORDER = 30000;  // above every canvas of the game

// Anchored between two points of the parent, centred on them, at a size and offset of its own.
ui::UiRect& Place(engine::SceneObject& parent, const char* name, ui::Vec2 anchorMin, ui::Vec2 anchorMax,
                  ui::Vec2 size, ui::Vec2 position) {
    ui::UiRect& r = common::Span(parent, name, anchorMin, anchorMax);
    r.SetSizeDelta(size);
    r.SetAnchoredPosition(position);
    return r;
}

// One line of the card's text, centred on a point of its parent. The overlay is no screen of the
// game's edition and keeps the engine's default font.
ui::TextLabel& CardText(engine::SceneObject& parent, const char* name, std::string text, float size,
                        ui::Vec2 position, ui::Color color) {
    ui::UiRect& r = Place(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {760, size * 1.6f}, position);
    return common::LabelIn(r, std::move(text), size, color, "Default");
}

}  // namespace

double TestAdOverlay::RestSeconds() const {
    const bool showing = network && network->OnScreen() != TestAdNetwork::Showing::Nothing;
    return showing || _root ? 0 : engine::REST_FOREVER;
}

void TestAdOverlay::OnLateUpdate() {
    const TestAdNetwork::Showing showing = network ? network->OnScreen() : TestAdNetwork::Showing::Nothing;
    if (showing == TestAdNetwork::Showing::Nothing) {
        if (_root) Remove();
        return;
    }
    if (!_root) {
        if (!engine::Service<ui::UiSystem>::IsInstalled()) return;
        Build(showing);
    }
    const double left = network->CountdownLeft();
    const int seconds = static_cast<int>(std::ceil(left));
    if (seconds != _shownSeconds) {
        _shownSeconds = seconds;
        if (ui::TextLabel* countdown = _countdown.Get())
            countdown->SetText(seconds > 0 && showing == TestAdNetwork::Showing::RewardedVideo
                                   ? std::to_string(seconds)
                                   : std::string());
        if (engine::SceneObject* close = _closeObject.Get()) close->SetActive(seconds <= 0);
    }
}

void TestAdOverlay::Build(TestAdNetwork::Showing kind) {
    engine::Engine& engine = engine::GetEngine();
    engine::SceneObject& root = engine.CreateObject("TestAdOverlay");
    root.AddComponent<ui::Canvas>().sortingOrder = OVERLAY_SORTING_ORDER;
    engine.DontDestroyOnLoad(root);
    _root = root.GetHandle();

    // The dim takes every pointer hit, so nothing of the game under the ad can be touched.
    ui::UiRect& dim = Place(root, "Dim", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    common::ImageIn(dim, {0, 0, 0, 0.82f}, nullptr, true);

    ui::UiRect& card = Place(root, "Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {860, 1100}, {0, 0});
    common::ImageIn(card, {0.98f, 0.96f, 0.90f, 1}, nullptr, true);
    const bool video = kind == TestAdNetwork::Showing::RewardedVideo;
    CardText(card.Owner(), "Title", "测试广告 · Test ad", 64, {0, 380}, {0.2f, 0.2f, 0.25f, 1});
    CardText(card.Owner(), "Kind", video ? "激励视频 Rewarded video" : "插屏广告 Interstitial", 44, {0, 260},
             {0.35f, 0.35f, 0.4f, 1});
    CardText(card.Owner(), "Note", "DrawFix desktop test-ad network", 32, {0, -380}, {0.5f, 0.5f, 0.55f, 1});
    _countdown = engine::Handle<ui::TextLabel>(
        &CardText(card.Owner(), "Countdown", "", 160, {0, 20}, {0.9f, 0.45f, 0.2f, 1}));

    ui::UiRect& close = Place(card.Owner(), "Close", {0.5f, 0.5f}, {0.5f, 0.5f}, {360, 130}, {0, -220});
    ui::Button& button = common::ButtonIn(close, {0.24f, 0.48f, 0.84f, 1});
    CardText(close.Owner(), "Label", "关闭 ✕ Close", 44, {0, 0}, {1, 1, 1, 1});
    _close = engine::Handle<ui::Button>(&button);
    _closeObject = close.Owner().GetHandle();
    close.Owner().AddSubscription(button.Clicked().Subscribe([this] { ClickClose(); }));
    close.Owner().SetActive(false);
    _shownSeconds = -1;
}

bool TestAdOverlay::IsCloseShown() const {
    const engine::SceneObject* close = _closeObject.Get();
    return close && close->IsActiveSelf();
}

std::string TestAdOverlay::CountdownText() const {
    const ui::TextLabel* countdown = _countdown.Get();
    return countdown ? countdown->Text() : std::string();
}

bool TestAdOverlay::ClickClose() {
    if (!IsCloseShown() || !network) return false;
    return network->CloseByViewer();
}

void TestAdOverlay::Remove() {
    if (engine::SceneObject* root = _root.Get()) root->Destroy();
    _root.Reset();
    _countdown.Reset();
    _close.Reset();
    _closeObject.Reset();
}

void TestAdOverlay::OnDestroy() {
    Remove();
}

}  // namespace game::sdk::desktop
