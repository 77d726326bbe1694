/*
 * Shows a stage by switching objects on and off, with _isCleared recording whether the unsolved or
 * the solved half is up. Init first takes down the old stage through ClearCurrent, then adopts the
 * model's handles and loads the pictures; SetImageAfter swaps the halves. Captions, answer area,
 * line and guide are only hidden when a stage goes, while the two animated states are instances
 * placed here and destroyed with it. Remote settings decide whether those animations show, and are
 * applied again after each fetch.
 */
#include "game/stage/image_set.h"

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/core/service.h"
#include "game/common/ui_parts.h"
#include "game/services/remote_config_data_store.h"
#include "game/stage/path_generator.h"
#include "game/stage/stage_manager.h"

namespace game::stage {

namespace {

using game::services::RemoteConfigDataStore;

// Without a store the before-animation is shown and, in the next function, the after-animation is
// not.
bool GifBeforeActive() {
    const RemoteConfigDataStore* store = RemoteConfigDataStore::Instance();
    return store ? store->IsGifAniBeforeActive.Value : true;
}
bool GifAfterActive() {
    const RemoteConfigDataStore* store = RemoteConfigDataStore::Instance();
    return store ? store->IsGifAniAfterActive.Value : false;
}
bool StageDebug() {
    const StageManager* manager = StageManager::Singleton.Get();
    return manager && manager->stageDebug;
}

// Empty handles are passed over, so optional objects such as the answer line need no check at the
// call.
void SetActive(const engine::Handle<engine::SceneObject>& object, bool active) {
    if (auto* o = object.Get()) o->SetActive(active);
}
// For a component handle, the object that owns the component is switched.
template <class C>
void SetActive(const engine::Handle<C>& component, bool active) {
    if (auto* c = component.Get()) c->Owner().SetActive(active);
}

engine::assets::Resources* FindResources() {
    return engine::Service<engine::assets::Resources>::TryGet();
}

// The animated state at a path placed under parent; empty when there is none. A resource of
// another kind there is a content fault, logged as a type error.
engine::Handle<engine::SceneObject> PlaceAnimation(const std::string& path, engine::SceneObject* parent) {
    engine::assets::Resources* resources = FindResources();
    if (!resources || !parent) return {};
    auto placed = resources->Instantiate(path, *parent);
    if (!placed.ok()) {
        engine::Log::Error("stage: type error at " + path + ": " + placed.error());
        return {};
    }
    // A load can succeed and still hold null, which means that the stage has no animation at this
    // path.
    return placed.value() ? engine::Handle<engine::SceneObject>(*placed.value())
                          : engine::Handle<engine::SceneObject>();
}

}  // namespace

void ImageSet::OnCreate() {
    if (RemoteConfigDataStore* store = RemoteConfigDataStore::Instance()) {
        _fetched = store->OnFetched().Subscribe([this] { StartTask(ApplyFetchedNextFrame()); });
    }
}

engine::task::Task ImageSet::ApplyFetchedNextFrame() {
    // Flags and handles are read after the wait, so if another stage was set up meanwhile, the
    // settings apply to that one.
    co_await engine::task::NextFrame();
    if (auto* before = _gifAniBefore.Get()) before->SetActive(GifBeforeActive() && !_isCleared);
    if (auto* after = _gifAniAfter.Get()) after->SetActive(GifAfterActive() && _isCleared);
}

void ImageSet::ClearCurrent() {
    _isCleared = false;
    SetActive(_navigation, false);
    SetActive(telopBefore, false);
    SetActive(telopAfter, false);
    SetActive(_answerLine, false);
    SetActive(_successArea, false);
    if (auto* before = _gifAniBefore.Get()) before->Destroy();
    if (auto* after = _gifAniAfter.Get()) after->Destroy();
    // Emptied so that later calls skip the destroyed instances, also when the next stage has no
    // animation.
    _gifAniBefore = {};
    _gifAniAfter = {};
}

void ImageSet::Init(const ImageSetModel& model) {
    // Must come before the handles are replaced below: after that the old stage's objects could no
    // longer be reached to hide them.
    ClearCurrent();
    if (auto* area = model.AnswerArea.Get()) area->SetColor(engine::ui::Color::Clear());
    // Set first, because the picture and animation paths below are built from it.
    Id = model.Id;
    if (auto* before = imgBefore.Get())
        before->SetSprite(common::SpriteOf(common::Picture(PathGenerator::GetPathOfMainSpritesBefore(Id))));
    if (auto* after = imgAfter.Get())
        after->SetSprite(common::SpriteOf(common::Picture(PathGenerator::GetPathOfMainSpritesAfter(Id))));
    telopBefore = model.TelopBefore;
    telopAfter = model.TelopAfter;
    _answerLine = model.AnswerLine;
    _successArea = model.AnswerArea;
    _navigation = model.Nav;
    DistanceRange = model.DistanceRange;
    WidthRange = model.WidthRange;
    HeightRange = model.HeightRange;
    engine::Log::Info("path: " + PathGenerator::GetPathOfGifBefore(Id));
    _gifAniBefore = PlaceAnimation(PathGenerator::GetPathOfGifBefore(Id), _gifParent.Get());
    _gifAniAfter = PlaceAnimation(PathGenerator::GetPathOfGifAfter(Id), _gifParent.Get());
    // The answer line and the guide are not switched on here; ShowAnswerLine and
    // SetNavigationActiveIfNeed do that on demand.
    SetActive(_successArea, true);
    SetActive(imgBefore, true);
    SetActive(imgAfter, false);
    SetActive(telopBefore, true);
    SetActive(telopAfter, false);
    if (auto* before = _gifAniBefore.Get()) before->SetActive(GifBeforeActive() || StageDebug());
    if (auto* after = _gifAniAfter.Get()) after->SetActive(false);
}

void ImageSet::SetImageAfter() {
    // From here on a finished fetch keeps the before-animation hidden and lets the remote setting
    // decide on the after one.
    _isCleared = true;
    SetActive(imgBefore, false);
    SetActive(imgAfter, true);
    SetActive(telopBefore, false);
    SetActive(telopAfter, true);
    SetActive(_answerLine, false);
    SetActive(_navigation, false);
    SetActive(_gifAniBefore, false);
    // Active when the remote setting or the stage debug flag is on; with both off, the
    // after-picture stands alone.
    if (auto* after = _gifAniAfter.Get()) after->SetActive(GifAfterActive() ? true : StageDebug());
}

void ImageSet::ShowAnswerLine() {
    SetActive(_answerLine, true);
}

void ImageSet::SetNavigationActiveIfNeed(bool isActive) {
    SetActive(_navigation, isActive);
}

}  // namespace game::stage
