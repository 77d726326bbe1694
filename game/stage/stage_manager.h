// StageManager: the hub of the game scene. It plays the level after the cleared one, maps the level
// to a stage through the remote stage id list (falling back to the catalogue), scores each finished
// stroke against the stage's ranges, runs the success sequence (after-picture, crackers and the
// success sounds, reports, cleared level, haptics, Next after 1 s), pays the reward through the
// coin flight on Next, asks for an interstitial from the move into level 4 on, and starts the next
// level from its callback. It also answers the hint button (free to level 4, a rewarded video from
// level 5) and the album.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/scene_object.h"
#include "engine/render/particle_system.h"
#include "engine/rx/subscription.h"
#include "engine/task/task.h"
#include "engine/ui/button.h"
#include "engine/ui/text_label.h"
#include "game/common/singleton_field.h"
#include "game/progression/diamond_animator.h"
#include "game/progression/present_progress.h"
#include "game/progression/room_manager.h"
#include "game/progression/skin_get_panel.h"
#include "game/progression/skin_image_setter.h"
#include "game/progression/stage_list_manager.h"
#include "game/settings/rating_panel.h"
#include "game/stage/draw_result.h"
#include "game/stage/hint_btn.h"
#include "game/stage/image_set.h"

namespace game::stage {

class StageManager final : public engine::Component {
public:
    engine::Handle<ImageSet> _targetImageSet;
    std::vector<ImageSetModel> _imageSetModels;
    engine::Handle<engine::ui::TextLabel> _dayText;
    static inline game::common::SingletonField<StageManager> Singleton;
    std::vector<engine::Handle<engine::render::ParticleSystem>> _crackers;
    float correctRateBorder = 0.8f;
    engine::Handle<engine::ui::Button> _btnNext;
    engine::Handle<HintBtn> _btnHint;
    std::int32_t stageId = 0;
    bool stageDebug = false;
    std::int32_t rateLevel = 4;
    engine::Handle<game::settings::RatingPanel> _ratingPanel;
    engine::Handle<game::progression::PresentProgress> _progress;
    engine::Handle<game::progression::SkinGetPanel> _skinGetPanel;
    engine::Handle<game::progression::SkinImageSetter> _penSkinImageSetter;
    engine::Handle<game::progression::StageListManager> _stageList;
    engine::Handle<engine::SceneObject> _hintBtnHead;
    engine::Handle<game::progression::DiamondAnimator> _dAnim;
    engine::Handle<engine::ui::TextLabel> _totalCoinText;
    engine::Handle<engine::ui::TextLabel> _addCoinText;
    engine::Handle<game::progression::RoomManager> _roomManager;
    // The page turn over the finished stage when the next level starts, bound by the scene that
    // owns the book: it turns the page and calls `covered` once the next stage may be set up
    // beneath it (empty: no turn, the next stage is set up at once).
    std::function<void(std::function<void()> covered)> _turnPage;
    std::map<std::int32_t, ImageSetModel> _imageSetModelDic;

    static constexpr std::int32_t HINT_ANIM_WC = 2;
    static constexpr std::int32_t stageAddCoin = 10;
    // Hints are free up to this level (its marker shows on it); later ones need a rewarded video.
    static constexpr std::int32_t LAST_FREE_HINT_LEVEL = 4;
    // Moving into this level or a later one asks for an interstitial.
    static constexpr std::int32_t FIRST_INTERSTITIAL_LEVEL = 4;

    std::int32_t _wrongCount = 0;
    bool isSucceeded = false;
    std::int32_t _currentLevel = 0;

    const std::vector<ImageSetModel>& ImageSetModelList() const { return _imageSetModels; }
    void SetImageSetModelList(std::vector<ImageSetModel> models) { _imageSetModels = std::move(models); }
    ImageSet* CurrentImageSet() const { return _targetImageSet.Get(); }
    // The catalogue entry of stageId; an empty model when it has none.
    ImageSetModel CurrentImageSetModel() const;

    void Init(std::int32_t level);
    std::int32_t GetStageIdFromLevel(std::int32_t level);
    bool IsSuccess(const ImageSet& imageSet, const DrawResult& result) const;
    void Succeed(ImageSet& imageSet);
    void SetDayText(std::int32_t level);
    void ShowNextBtn();
    void ShowSkinGetPanelIfNeed(std::int32_t level);
    void ShowInterstitialIfNeed();
    void interstitialCallback();

    // A finished stroke (what the draw-end subscription does with each result).
    void OnStroke(const DrawResult& result);
    // The hint button's click.
    void OnHintClicked();
    // The Next button's click.
    void OnNextClicked();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    engine::task::Task ShowSkinPanelLater();
    void SetHintVisible(bool visible);

    engine::rx::Subscription _animEnd;
    // Next was taken for the level that is waiting: a later click pays nothing and starts nothing
    // until a level starts again.
    bool _movingOn = false;
    // Counts level starts, so that a move on that an album tap overtook does not start a level again.
    std::uint64_t _levelStarts = 0;
};

}  // namespace game::stage
