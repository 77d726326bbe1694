// RoomManager: the room screen. Coins buy its items one after another, each 100 coins dearer than
// the last; bought items stay in view, decorations come and go with the room level, and the room
// button appears from the level the remote RoomBtnFirstShow names (31 by default).
// Put it on an object that stays active: the coin counter's count-up runs as its task.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/scene_object.h"
#include "engine/render/animator.h"
#include "engine/render/particle_system.h"
#include "engine/rx/observable.h"
#include "engine/rx/unit.h"
#include "engine/task/task.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "game/progression/visible_set.h"

namespace game::progression {

class RoomManager final : public engine::Component {
public:
    static constexpr std::int32_t PRICE_STEP = 100;  // coins; the k-th item costs k * 100

    engine::Handle<engine::SceneObject> _roomOpenBtn;
    engine::Handle<engine::ui::Button> _roomCloseBtn;
    engine::Handle<engine::SceneObject> _roomPanel;
    engine::Handle<engine::SceneObject> _roomItemsPanel;
    std::vector<engine::Handle<engine::ui::Image>> _roomItems;  // purchase order
    engine::Handle<engine::ui::Button> _buyBtn;
    engine::Handle<engine::render::Animator> _buyBtnAnim;  // pulses while a purchase is possible
    engine::Handle<engine::ui::TextLabel> _needCoinText;
    engine::Handle<engine::ui::TextLabel> _roomTotalCoin;
    engine::Handle<engine::SceneObject> _badge;
    std::vector<VisibleSet> _visibles;
    engine::Handle<engine::render::ParticleSystem> _newItemEff;

    // Hides the room button, and shows it again when RoomBtnFirstShow <= ClearedStageLevel + 1.
    void ShowOpenBtnIfneed();
    static std::int32_t CalcNeedCoin(std::int32_t nextLevel) { return nextLevel * PRICE_STEP; }
    bool CanBuy() const;
    void Open();
    void Close();
    void SetBuyBtnState(std::int32_t nextLevel);
    void ActivateNewRoomItem(std::int32_t level);
    // Counts the room's coin text from prev to next over duration seconds of game time.
    engine::task::Task AnimateCoinCount(std::int32_t prev, std::int32_t next, float duration);
    // The buy button's click: buys the next item when the coins reach its price.
    void Buy();

    engine::rx::Observable<engine::rx::Unit> OnCloseBtnClicked() const;

protected:
    void OnAwake() override;
    void OnStart() override;

private:
    bool IsRoomButtonDue() const;
    std::int32_t ItemCount() const { return static_cast<std::int32_t>(_roomItems.size()); }
    void ApplyVisibles(std::int32_t level) const;
};

}  // namespace game::progression
