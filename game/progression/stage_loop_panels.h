// The progression pieces the stage loop calls, in the least faithful form the loop needs until the
// gift bar, pen skins, room, album and rating dialog come whole:
//   PresentProgress   keeps the gift phase per level; no level completes a gift bar yet
//   SkinImageSetter   a registry with no skins: nothing to unlock, NextSkin is an empty skin
//   SkinGetPanel      the pop-up's fields, shown by the controller
//   RoomManager       the room button's first-show rule (the room itself is not built)
//   StageListManager  the album's tapped-index stream, with nothing that taps yet
//   RatingPanel       shows once, logs it; the dialog itself is not built
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/scene_object.h"
#include "engine/render/texture.h"
#include "engine/rx/observable.h"
#include "engine/rx/subject.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

namespace game::progression {

class PresentProgress final : public engine::Component {
public:
    void SetCurrentPhaseFromLevelBefore(std::int32_t level) { _phaseLevel = level; }
    void SetCurrentPhaseComplete() { _completed = _phaseLevel; }
    // True when `level` completes a gift bar.
    bool IsPresentPhase(std::int32_t level) const {
        (void)level;
        return false;
    }
    std::int32_t CurrentPhaseLevel() const { return _phaseLevel; }

private:
    std::int32_t _phaseLevel = 0;
    std::int32_t _completed = 0;
};

struct SkinImageSet {
    std::int32_t Id = 0;
    engine::ui::Sprite GiftPageSprite;
};

class SkinImageSetter final : public engine::Component {
public:
    bool IsUnlockCompleted() const { return false; }
    // Reading it advances the offer rotation.
    SkinImageSet NextSkin() { return SkinImageSet{_offers++, {}}; }

private:
    std::int32_t _offers = 0;
};

class SkinGetPanel final : public engine::Component {
public:
    engine::Handle<engine::ui::Image> _skinImage;
    std::int32_t currentIndex = 0;
    engine::Handle<SkinImageSetter> _penSkinImageSetter;
};

class RoomManager final : public engine::Component {
public:
    engine::Handle<engine::SceneObject> _roomOpenBtn;
    // Shows the room button exactly when RoomBtnFirstShow <= ClearedStageLevel + 1.
    void ShowOpenBtnIfneed();
};

class StageListManager final : public engine::Component {
public:
    // Index of a tapped album cell, 0-based.
    engine::rx::Observable<std::int32_t> OnClickOne() const { return _clickOne.AsObservable(); }
    void Tap(std::int32_t index) { _clickOne.OnNext(index); }

private:
    engine::rx::Subject<std::int32_t> _clickOne;
};

class RatingPanel final : public engine::Component {
public:
    // The first call shows the panel; later calls do nothing.
    void Show();
    bool WasShown() const { return _shown; }
    int ShowCalls() const { return _calls; }

private:
    bool _shown = false;
    int _calls = 0;
};

}  // namespace game::progression
