// The pen-skin registry. Its two stored values are written at creation and on every change, so
// nothing needs saving at pause or exit. The unlock map keeps ids of skins that left the catalogue,
// so a later build that brings them back still knows them.
//
// The gift rotation (NextSkin) walks the locked skins in catalogue order from the one offered last
// ("CurrentShowID"), so a declined skin waits until the others have had their turn; once the last
// offered skin is unlocked the walk starts again from the first locked one.
#include "game/progression/skin_image_setter.h"

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/service.h"
#include "engine/prefs/prefs_store.h"

namespace game::progression {

namespace {

engine::prefs::PrefsStore& Prefs() {
    return engine::Service<engine::prefs::PrefsStore>::Get();
}

}  // namespace

void SkinImageSetter::OnAwake() {
    if (_skinSets.empty()) {
        engine::Log::Error("progression: SkinImageSetter has no skins; the pen keeps its picture");
        return;
    }
    _selected.SetValue(Prefs().GetInt(_selectedIndexPrefsKey, _skinSets.front().Id));

    auto defaults = std::make_shared<SkinUnlockStates>();
    for (const SkinImageSet& set : _skinSets) {
        defaults->Add(set.Id, false);
        _skinSetDic.emplace(set.Id, set);
    }
    defaults->Set(_skinSets.front().Id, true);

    auto loaded = game::values::PrefsUtility::LoadDict(_unlockStatePrefsKey, defaults);
    std::shared_ptr<SkinUnlockStates> states;
    if (loaded) {
        states = std::move(loaded).value();
    } else {
        // Keep the unreadable text beside the fresh map instead of losing it to the next save.
        engine::Log::Error(engine::Format("progression: pen-skin unlocks start afresh: {}", loaded.error()));
        Prefs().SetString(_unlockStatePrefsKey + "_damaged", Prefs().GetString(_unlockStatePrefsKey, ""));
        states = defaults;
    }
    if (states != defaults) {
        // Copy, so the stored object is never the one handed to subscribers and then edited.
        auto filled = std::make_shared<SkinUnlockStates>(*states);
        for (const SkinImageSet& set : _skinSets)
            if (!filled->ContainsKey(set.Id)) filled->Add(set.Id, false);
        states = filled;
    }
    _unlockStateDic.SetValue(states);

    AddSubscription(_selected.Subscribe([this](std::int32_t id) {
        Prefs().SetInt(_selectedIndexPrefsKey, id);
        Dress(id);
    }));
    AddSubscription(OnUnlockedStatesChanged().Subscribe([this](const SkinUnlockStatesPtr& map) {
        game::values::PrefsUtility::SaveDict(_unlockStatePrefsKey, *map);
    }));
}

void SkinImageSetter::Dress(std::int32_t id) {
    auto it = _skinSetDic.find(id);
    if (it == _skinSetDic.end()) {
        engine::Log::Warn(
            engine::Format("progression: the selected pen skin {} is not in the catalogue", id));
        return;
    }
    if (auto* pen = _targetSkin.Get()) pen->SetSprite(it->second.Applyed);
    if (auto* button = _collectionSkinBtnImage.Get()) button->SetSprite(it->second.Applyed);
}

const SkinImageSet& SkinImageSetter::SelectedSkin() const {
    static const SkinImageSet NONE;
    if (auto it = _skinSetDic.find(_selected.Value()); it != _skinSetDic.end()) return it->second;
    return _skinSets.empty() ? NONE : _skinSets.front();
}

engine::rx::Observable<SkinImageSet> SkinImageSetter::OnSelectedSkinChanged() const {
    engine::Handle<SkinImageSetter> self(this);
    return _selected.AsObservable().Select([self](std::int32_t id) {
        const SkinImageSetter* setter = self.Get();
        if (!setter) return SkinImageSet{};
        auto it = setter->_skinSetDic.find(id);
        return it == setter->_skinSetDic.end() ? SkinImageSet{} : it->second;
    });
}

engine::rx::Observable<SkinUnlockStatesPtr> SkinImageSetter::OnUnlockedStatesChanged() const {
    return _unlockStateDic.AsObservable().Where(
        [](const SkinUnlockStatesPtr& map) { return map != nullptr; });
}

engine::rx::Observable<std::optional<SkinImageSet>> SkinImageSetter::OnNextSkinChanged() const {
    engine::Handle<SkinImageSetter> self(this);
    return OnUnlockedStatesChanged().Select(
        [self](const SkinUnlockStatesPtr& map) -> std::optional<SkinImageSet> {
            const SkinImageSetter* setter = self.Get();
            if (!setter || IsCompleted(*map)) return std::nullopt;
            for (const SkinImageSet& set : setter->_skinSets) {
                const bool* unlocked = map->Find(set.Id);
                if (unlocked && !*unlocked) return set;
            }
            return std::nullopt;
        });
}

std::int32_t SkinImageSetter::CurrentShowID() const {
    return Prefs().GetInt(CURRENT_SHOW_ID_KEY, -1);
}

void SkinImageSetter::SetCurrentShowID(std::int32_t id) {
    Prefs().SetInt(CURRENT_SHOW_ID_KEY, id);
}

std::optional<SkinImageSet> SkinImageSetter::NextSkin() {
    if (IsUnlockCompleted()) return std::nullopt;
    const SkinUnlockStates& states = UnlockedStates();
    std::vector<const SkinImageSet*> locked;
    for (const SkinImageSet& set : _skinSets) {
        const bool* unlocked = states.Find(set.Id);
        if (unlocked && !*unlocked) locked.push_back(&set);
    }
    if (locked.empty()) return std::nullopt;
    const std::int32_t shown = CurrentShowID();
    const SkinImageSet* next = locked.front();
    if (shown != -1) {
        std::size_t found = locked.size();  // "not among them": the walk restarts at the first
        for (std::size_t i = 0; i < locked.size(); ++i)
            if (locked[i]->Id == shown) found = i;
        next = locked[found == locked.size() ? 0 : (found + 1) % locked.size()];
    }
    SetCurrentShowID(next->Id);
    return *next;
}

void SkinImageSetter::Unlock(std::int32_t skinId) {
    auto next = std::make_shared<SkinUnlockStates>(UnlockedStates());
    next->Set(skinId, true);
    _unlockStateDic.SetValue(std::move(next));
}

void SkinImageSetter::Select(std::int32_t skinId) {
    _selected.SetValue(skinId);
}

bool SkinImageSetter::IsCompleted(const SkinUnlockStates& states) {
    for (const auto& entry : states)
        if (!entry.value) return false;
    return true;
}

bool SkinImageSetter::IsUnlockCompleted() const {
    return IsCompleted(UnlockedStates());
}

}  // namespace game::progression
