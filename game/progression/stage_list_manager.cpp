// Cell states, with C the highest cleared level read when the cell is filled or the album opens:
//   index < C   cleared, tappable
//   index = C   the next level to play, tappable
//   index > C   locked
// The grid makes its first screen of cells when it wakes, before this component starts and
// listens, so start-up fills the cells already there by their child order.
#include "game/progression/stage_list_manager.h"

#include "engine/core/scene_object.h"
#include "engine/task/task.h"
#include "game/services/remote_config_data_store.h"
#include "game/settings/global_config.h"
#include "game/values/player_values.h"

namespace game::progression {

namespace ui = engine::ui;

namespace {

// Read afresh at each call, so no cell works from a cached value. Levels count from 1 and indexes
// from 0, so the highest cleared level C sits at index C - 1.
std::int32_t ClearedLevel() {
    return game::values::ClearedStageLevel::Value();
}

}  // namespace

void GridItem::SetTitle(const std::string& title) {
    if (auto* label = _title.Get()) label->SetText(title);
}

void GridItem::SetCheckState(bool isChecked) {
    _checked = isChecked;
    if (auto* check = _check.Get()) check->SetActive(isChecked);
}

void GridItem::SetLockState(bool isLocked) {
    _locked = isLocked;
    if (auto* lock = _lock.Get()) lock->SetActive(isLocked);
    if (auto* title = _title.Get()) title->SetColor(isLocked ? lockedTitleColor : titleColor);
    if (auto* button = GetButton()) button->SetInteractable(!isLocked);
}

// A null picture hides the image object, which uncovers the plain frame under it. The sprite is
// replaced only when the texture differs, so repeated refreshes with the same picture just make
// sure the image is showing.
void GridItem::SetPicture(std::shared_ptr<engine::render::Texture> picture) {
    auto* image = _picture.Get();
    if (!image) return;
    if (!picture) {
        image->Owner().SetActive(false);
        return;
    }
    if (image->GetSprite().texture != picture)
        image->SetSprite({.texture = std::move(picture), .pixels = {}, .pivot = {0.5f, 0.5f}});
    image->Owner().SetActive(true);
}

void StageListManager::OnStart() {
    if (auto* thumbnails = _thumbnails.Get()) {
        // The thumbnails component keeps these callbacks, so they hold a handle and test it at
        // each call instead of relying on a bare pointer to this manager.
        const engine::Handle<StageListManager> self(this);
        thumbnails->isShown = [self] { return self && self->IsShown(); };
        thumbnails->onMade = [self] {
            if (auto* manager = self.Get()) manager->RefreshCells();
        };
    }
    StartTask(SetMaxCount());
    auto* grid = _stageList.Get();
    if (grid) {
        const engine::Handle<StageListManager> self(this);
        grid->OnCreatedNewItem.push_back([self](std::int32_t index, ui::UiRect& item) {
            if (auto* manager = self.Get()) manager->_SetView(index, item);
        });
        std::int32_t number = 0;
        for (ui::UiRect* item : grid->CurrentItems()) _SetView(number++, *item);
    }
    if (auto* open = _stageListOpenBtn.Get())
        AddSubscription(open->Clicked().Subscribe([this](engine::rx::Unit) { SetActive(true); }));
    if (auto* close = _stageListCloseBtn.Get())
        AddSubscription(close->Clicked().Subscribe([this](engine::rx::Unit) { SetActive(false); }));
    if (auto* store = game::services::RemoteConfigDataStore::Instance())
        AddSubscription(store->OnFetched().Subscribe([this](engine::rx::Unit) { StartTask(SetMaxCount()); }));
}

engine::task::Task StageListManager::SetMaxCount() {
    // The grid and the store are looked up after the wait, so the count comes from the list as it
    // stands then. If either is absent, MaxCount keeps its value.
    co_await engine::task::NextFrame();
    auto* grid = _stageList.Get();
    const auto* store = game::services::RemoteConfigDataStore::Instance();
    if (grid && store) grid->MaxCount = static_cast<std::int32_t>(store->StageIdList.Value.size());
}

void StageListManager::_SetView(std::int32_t index, ui::UiRect& item) {
    auto* cell = item.Owner().GetComponent<GridItem>();
    if (!cell) return;
    // Must come before ShowPicture, which works out the level from it. _ChangeState and Tap also
    // rely on it later to know which day the cell stands for.
    cell->Index = index;
    cell->SetTitle(game::settings::GlobalConfig::DAY(index + 1));
    const std::int32_t cleared = ClearedLevel();
    // With 3 levels cleared, index 2 is checked, index 3 is neither checked nor locked, and index
    // 4 is locked.
    cell->SetCheckState(index < cleared);
    cell->SetLockState(cleared < index);
    ShowPicture(*cell, index < cleared);
    if (auto* button = cell->GetButton()) {
        // The index is captured by value, and the album is hidden before the index is pushed, so a
        // listener that asks IsShown during the push finds it closed.
        item.Owner().AddSubscription(button->Clicked().Subscribe([this, index](engine::rx::Unit) {
            SetActive(false);
            _clickOneSbj.OnNext(index);
        }));
    }
}

// Works from the Index stored by _SetView and leaves the title and the click subscription alone,
// so it can run any number of times without adding a second click handler.
void StageListManager::_ChangeState(ui::UiRect& item) {
    auto* cell = item.Owner().GetComponent<GridItem>();
    if (!cell) return;
    const std::int32_t cleared = ClearedLevel();
    cell->SetCheckState(cell->Index < cleared);
    cell->SetLockState(cleared < cell->Index);
    ShowPicture(*cell, cell->Index < cleared);
}

void StageListManager::ShowPicture(GridItem& cell, bool cleared) {
    AlbumThumbnails* thumbnails = _thumbnails.Get();
    cell.SetPicture(cleared && thumbnails ? thumbnails->Get(cell.Index + 1) : nullptr);
}

void StageListManager::RefreshCells() {
    if (auto* grid = _stageList.Get())
        for (ui::UiRect* item : grid->CurrentItems())
            if (!item->Owner().IsDestroyed()) _ChangeState(*item);
}

// When opening, the grid is raised after the backdrop so that it ends up in front. It is raised
// only if both share a parent; otherwise its place among its own siblings is left as it is.
void StageListManager::SetActive(bool isActive) {
    auto* bg = _stageBg.Get();
    auto* grid = _stageList.Get();
    // Opened over whatever the screen has made since (panels, tokens), backdrop first.
    if (isActive && bg) bg->SetAsLastSibling();
    if (isActive && grid && grid->Owner().Parent() == (bg ? bg->Parent() : nullptr))
        grid->Owner().SetAsLastSibling();
    if (bg) bg->SetActive(isActive);
    if (!grid) return;
    grid->Owner().SetActive(isActive);
    if (!isActive) return;
    // Levels may have been cleared while the album was hidden, so live cells are brought up to
    // date at each opening.
    for (ui::UiRect* item : grid->CurrentItems()) _ChangeState(*item);
}

// Goes through the button's own Click, so the subscription made in _SetView does the hiding and
// the push. A false result leaves the album open.
bool StageListManager::Tap(std::int32_t index) {
    if (!IsShown()) SetActive(true);
    auto* grid = _stageList.Get();
    if (!grid) return false;
    for (ui::UiRect* item : grid->CurrentItems()) {
        auto* cell = item->Owner().GetComponent<GridItem>();
        if (!cell || cell->Index != index || item->Owner().IsDestroyed()) continue;
        ui::Button* button = cell->GetButton();
        if (!button || !button->IsInteractable()) return false;
        button->Click();
        return true;
    }
    return false;
}

bool StageListManager::IsShown() const {
    const auto* grid = _stageList.Get();
    return grid && grid->Owner().IsActiveInHierarchy();
}

}  // namespace game::progression
