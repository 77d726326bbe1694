// The room. RoomLevel (items bought) is the whole state: items and decorations are derived from
// it at start and after each purchase. A purchase checks the price before anything moves, so a
// refused one changes neither the coins nor the level, and the balance never goes below zero.
#include "game/progression/room_manager.h"

#include <algorithm>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/ui/ui_rect.h"
#include "game/common/game_sounds.h"
#include "game/progression/total_coin_observer.h"
#include "game/sdk/korvo_analytics_manager.h"
#include "game/services/remote_config_data_store.h"
#include "game/values/player_values.h"

namespace game::progression {

namespace {

using game::values::ClearedStageLevel;
using game::values::RoomLevel;

constexpr float DEFAULT_ROOM_BTN_FIRST_SHOW = 31.0f;

// Uses the live balance when the scene has an observer and the stored total otherwise, so the
// price and button state still work without one. Buy needs the observer itself.
std::int32_t Coins() {
    const TotalCoinObserver* coins = TotalCoinObserver::Singleton.Get();
    return coins ? coins->Coin.Value() : game::values::TotalCoin::Value();
}

}  // namespace

// With no store, or with the config already fetched, the button is settled at once. Otherwise it
// keeps its built state until the fetch reports, plus 0.05 s.
void RoomManager::OnAwake() {
    auto* store = game::services::RemoteConfigDataStore::Instance();
    if (!store || store->IsAlreadyFetched()) {
        ShowOpenBtnIfneed();
        return;
    }
    AddSubscription(store->OnFetched().Subscribe(
        [this] { Invoke("ShowOpenBtnIfneed", 0.05f, [this] { ShowOpenBtnIfneed(); }); }));
}

void RoomManager::OnStart() {
    const std::int32_t level = RoomLevel::Value();
    if (auto* text = _roomTotalCoin.Get()) text->SetText(std::to_string(Coins()));
    // Levels count items bought, so level + 1 is the next item counted from 1: at level 3 the
    // fourth item is on offer for 400.
    SetBuyBtnState(level + 1);
    if (auto* badge = _badge.Get()) badge->SetActive(CanBuy());

    // Pairwise needs two values before it emits, so the text, buy button and badge are set
    // directly above and this handler only follows later changes.
    if (TotalCoinObserver* coins = TotalCoinObserver::Singleton.Get()) {
        AddSubscription(
            coins->Coin.AsObservable().Pairwise().Subscribe([this](const engine::rx::Pair<std::int32_t>& p) {
                // Read anew on each balance change, because a purchase moves the level too; Buy
                // relies on this by writing the level first.
                const std::int32_t roomLevel = RoomLevel::Value();
                if (auto* badge = _badge.Get())
                    badge->SetActive(p.current >= CalcNeedCoin(roomLevel + 1) && roomLevel < ItemCount());
                SetBuyBtnState(roomLevel + 1);
                StartTask(AnimateCoinCount(p.previous, p.current, 1.0f));
            }));
    }
    if (auto* open = _roomOpenBtn.Get())
        if (auto* button = open->GetComponent<engine::ui::Button>())
            AddSubscription(button->Clicked().Subscribe([this] {
                if (auto* panel = _roomPanel.Get()) panel->SetActive(true);
                if (auto* items = _roomItemsPanel.Get()) items->SetActive(true);
                if (auto* analytics = game::sdk::KorvoAnalyticsManager::Instance())
                    analytics->LogEventByUmeng("click_room");
            }));
    if (auto* close = _roomCloseBtn.Get()) AddSubscription(close->Clicked().Subscribe([this] { Close(); }));
    if (auto* buy = _buyBtn.Get()) AddSubscription(buy->Clicked().Subscribe([this] { Buy(); }));

    // Item k, counted from 0, is in view once k + 1 items are bought: level 2 shows items 0 and 1.
    for (std::int32_t k = 0; k < ItemCount(); ++k)
        if (auto* item = _roomItems[static_cast<std::size_t>(k)].Get()) item->Owner().SetActive(k < level);
    ApplyVisibles(level);
}

bool RoomManager::IsRoomButtonDue() const {
    const auto* store = game::services::RemoteConfigDataStore::Instance();
    const float firstShow = store ? store->RoomBtnFirstShow.Value : DEFAULT_ROOM_BTN_FIRST_SHOW;
    // The stage after the last cleared one is compared, so with the default of 31 the button is
    // due once 30 stages are cleared.
    return firstShow <= static_cast<float>(ClearedStageLevel::Value() + 1);
}

void RoomManager::ShowOpenBtnIfneed() {
    auto* button = _roomOpenBtn.Get();
    if (!button) return;
    button->SetActive(false);
    if (IsRoomButtonDue()) button->SetActive(true);
}

bool RoomManager::CanBuy() const {
    const std::int32_t level = RoomLevel::Value();
    // The price formula has no upper end, so the count must be checked as well: with five items,
    // level 5 still yields a price of 600 but nothing to sell.
    return Coins() >= CalcNeedCoin(level + 1) && level < ItemCount();
}

void RoomManager::Open() {
    ShowOpenBtnIfneed();
    if (!IsRoomButtonDue()) return;
    if (auto* panel = _roomPanel.Get()) panel->SetActive(true);
    if (auto* items = _roomItemsPanel.Get()) items->SetActive(true);
}

void RoomManager::Close() {
    if (auto* panel = _roomPanel.Get()) panel->SetActive(false);
    if (auto* items = _roomItemsPanel.Get()) items->SetActive(false);
}

void RoomManager::SetBuyBtnState(std::int32_t nextLevel) {
    const std::int32_t price = CalcNeedCoin(nextLevel);
    if (auto* text = _needCoinText.Get()) text->SetText(std::to_string(price));
    const bool interactable = Coins() >= price && ItemCount() >= nextLevel;
    if (auto* buy = _buyBtn.Get()) buy->SetInteractable(interactable);
    if (auto* anim = _buyBtnAnim.Get()) {
        if (interactable) {
            anim->speed = 1;
        } else {
            // Rewind before stopping: setting the speed to 0 alone would freeze the button in the
            // middle of a pulse.
            anim->Play("Normal", 0, 0);
            anim->speed = 0;
        }
    }
}

// At level 2 with 350 coins the price is 300, so the level becomes 3, 50 coins remain and item
// index 2 appears.
void RoomManager::Buy() {
    const std::int32_t level = RoomLevel::Value();
    TotalCoinObserver* coins = TotalCoinObserver::Singleton.Get();
    if (!coins) {
        engine::Log::Warn("progression: no coin balance in the scene; the room sells nothing");
        return;
    }
    const std::int32_t price = CalcNeedCoin(level + 1);
    if (coins->Coin.Value() < price || level >= ItemCount()) return;
    // The level goes first because the coin change runs the handler from OnStart, which must price
    // the following item, not the one just sold.
    RoomLevel::SetValue(level + 1);
    coins->Coin.SetValue(coins->Coin.Value() - price);
    ActivateNewRoomItem(level + 1);
}

void RoomManager::ActivateNewRoomItem(std::int32_t level) {
    // The level counts from 1 and is used as an index below, so anything outside 1 to ItemCount()
    // is dropped here.
    if (level < 1 || level > ItemCount()) return;
    engine::ui::Image* item = _roomItems[static_cast<std::size_t>(level - 1)].Get();
    if (!item) return;
    item->Owner().SetActive(true);
    game::common::GameSounds::Play(game::common::GameSound::Pop);
    ApplyVisibles(RoomLevel::Value());
    // The effect plays at the item itself unless a child named CrackerPos gives another point;
    // with several, the last one wins.
    engine::SceneObject* point = &item->Owner();
    for (engine::SceneObject* child : item->Owner().Children())
        if (child->Name() == "CrackerPos") point = child;
    auto* effect = _newItemEff.Get();
    auto* rect = point->GetComponent<engine::ui::UiRect>();
    if (!effect || !rect) return;
    effect->SetPosition(rect->Position());
    effect->Play();
}

// From 100 to 400 over 1 s, the text reads 250 at half time. The value is computed after the frame
// wait and clamped, so the last pass lands exactly on next. A duration of 0 writes nothing.
engine::task::Task RoomManager::AnimateCoinCount(std::int32_t prev, std::int32_t next, float duration) {
    const double t0 = engine::GetTime().time;
    while (duration > engine::GetTime().time - t0) {
        co_await engine::task::NextFrame();
        const double t = std::clamp((engine::GetTime().time - t0) / duration, 0.0, 1.0);
        const auto value = static_cast<std::int32_t>(prev + (next - prev) * t);
        if (auto* text = _roomTotalCoin.Get()) text->SetText(std::to_string(value));
    }
}

engine::rx::Observable<engine::rx::Unit> RoomManager::OnCloseBtnClicked() const {
    const auto* close = _roomCloseBtn.Get();
    return close ? close->Clicked() : engine::rx::Observable<engine::rx::Unit>();
}

void RoomManager::ApplyVisibles(std::int32_t level) const {
    for (const VisibleSet& set : _visibles) set.SetVisibleFromLevel(level);
}

}  // namespace game::progression
