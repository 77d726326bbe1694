// The album: a grid of days, one cell per stage of the remote stage order, on the recycling grid.
// Cleared days and the next day to play can be tapped; a tap hides the album and pushes the
// cell's index on OnClickOne, and the stage controller plays level index + 1. Days beyond the
// next one are locked. Only the cells near the window exist; each is filled as the grid makes it.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/rx/observable.h"
#include "engine/rx/subject.h"
#include "engine/task/task.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_rect.h"
#include "game/common/palette.h"
#include "game/progression/album_thumbnails.h"
#include "game/progression/infinite_scroll.h"

namespace game::progression {

// One day cell; its object carries the cell's button.
class GridItem final : public engine::Component {
public:
    engine::Handle<engine::ui::TextLabel> _title;
    engine::Handle<engine::SceneObject> _check;
    engine::Handle<engine::SceneObject> _lock;
    engine::Handle<engine::ui::Image> _picture;  // the day's solved picture over the plain frame
    std::int32_t Index = 0;                      // index i stands for level i + 1
    // The title's colour on the card, and on the dimmed card of a locked day.
    engine::ui::Color titleColor = common::palette::INK;
    engine::ui::Color lockedTitleColor = engine::ui::Color::White();

    void SetTitle(const std::string& title);
    // A cleared day shows its check mark.
    void SetCheckState(bool isChecked);
    // The lock and the dim show, the title turns light, and the cell takes no taps, exactly when
    // locked.
    void SetLockState(bool isLocked);
    // The day's solved picture in the frame; none shows the plain frame.
    void SetPicture(std::shared_ptr<engine::render::Texture> picture);
    bool IsChecked() const { return _checked; }
    bool IsLocked() const { return _locked; }
    engine::ui::Button* GetButton() const { return Owner().GetComponent<engine::ui::Button>(); }

private:
    bool _checked = false;
    bool _locked = false;
};

class StageListManager final : public engine::Component {
public:
    engine::Handle<InfiniteVerticalGridScroll> _stageList;
    engine::Handle<engine::SceneObject> _stageBg;
    engine::Handle<engine::ui::Button> _stageListOpenBtn;
    engine::Handle<engine::ui::Button> _stageListCloseBtn;
    // The cleared days' pictures (may be empty: the cells show their plain frames).
    engine::Handle<AlbumThumbnails> _thumbnails;

    // Index of a tapped album cell, 0-based.
    engine::rx::Observable<std::int32_t> OnClickOne() const { return _clickOneSbj.AsObservable(); }

    // Taps the day as a player would: opens the album and taps the live cell with that index.
    // False when no such cell is live or it is locked.
    bool Tap(std::int32_t index);
    // Shows or hides the backdrop and the grid; showing refreshes every live cell's lock.
    void SetActive(bool isActive);
    bool IsShown() const;
    // Fills a cell the grid has just made.
    void _SetView(std::int32_t index, engine::ui::UiRect& item);
    void _ChangeState(engine::ui::UiRect& item);
    // Every live cell's state again (a thumbnail has been made).
    void RefreshCells();
    // One frame later, the cell count from the remote stage list.
    engine::task::Task SetMaxCount();

protected:
    void OnStart() override;

private:
    void ShowPicture(GridItem& cell, bool cleared);
    engine::rx::Subject<std::int32_t> _clickOneSbj;
};

}  // namespace game::progression
