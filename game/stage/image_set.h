// ImageSet: shows one stage at a time. Init(model) takes down the previous stage and puts up the
// new one unsolved: its before-picture (stages/NNN), its caption, its hidden answer area and, when
// there is one, its animated before-state (gifanimation/NNN_Before) placed under the GIF parent.
// SetImageAfter switches to the solved state. The per-stage objects (captions, answer area, line,
// guide) are scene objects listed in the stage's ImageSetModel; the pictures load by path.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/scene_object.h"
#include "engine/render/line_renderer.h"
#include "engine/rx/subscription.h"
#include "engine/task/task.h"
#include "engine/ui/image.h"

namespace game::stage {

struct ImageSetModel;

class ImageSet final : public engine::Component {
public:
    // Accepted values of one stroke measure, both ends included.
    struct RangeFloat {
        float Max = 0;
        float Min = 0;
        bool IsInner(float targetValue) const { return Min <= targetValue && targetValue <= Max; }
    };

    static constexpr const char* GIFS_DIRECTORY_PATH = "gifanimation/";
    static constexpr const char* GIF_BEFORE_FOOT = "_Before";
    static constexpr const char* GIF_AFTER_FOOT = "_After";
    static constexpr const char* MAIN_SPRITES_DIRECTORY_PATH = "stages/";
    static constexpr const char* MAIN_SPRITE_BEFORE_FOOT = "";
    static constexpr const char* MAIN_SPRITE_AFTER_FOOT = "_ok";

    std::int32_t Id = 0;
    engine::Handle<engine::ui::Image> imgBefore;
    engine::Handle<engine::ui::Image> imgAfter;
    engine::Handle<engine::SceneObject> telopBefore;
    engine::Handle<engine::SceneObject> telopAfter;
    engine::Handle<engine::render::LineRenderer> _answerLine;
    engine::Handle<engine::SceneObject> _navigation;
    engine::Handle<engine::SceneObject> _gifParent;
    RangeFloat DistanceRange;
    RangeFloat WidthRange;
    RangeFloat HeightRange;
    engine::Handle<engine::ui::Image> _successArea;
    engine::Handle<engine::SceneObject> _gifAniBefore;
    engine::Handle<engine::SceneObject> _gifAniAfter;
    bool _isCleared = false;

    void Init(const ImageSetModel& model);
    void ClearCurrent();
    void SetImageAfter();
    void ShowAnswerLine();
    void SetNavigationActiveIfNeed(bool isActive);

protected:
    void OnCreate() override;

private:
    engine::task::Task ApplyFetchedNextFrame();
    engine::rx::Subscription _fetched;
};

// One stage of the catalogue as scene data: its id names its pictures; the rest are objects of
// the game scene that ImageSet takes over while the stage is shown.
struct ImageSetModel {
    std::int32_t Id = 0;
    engine::Handle<engine::ui::Image> AnswerArea;  // on the layer "CorrectArea", made transparent
    engine::Handle<engine::SceneObject> TelopBefore;
    engine::Handle<engine::SceneObject> TelopAfter;
    engine::Handle<engine::render::LineRenderer> AnswerLine;  // may be empty
    engine::Handle<engine::SceneObject> Nav;                  // may be empty
    ImageSet::RangeFloat DistanceRange;
    ImageSet::RangeFloat WidthRange;
    ImageSet::RangeFloat HeightRange;
};

}  // namespace game::stage
