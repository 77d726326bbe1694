// SkinImageSetter: the game scene's registry of pen skins. It owns the catalogue, keeps which skins
// are unlocked and which one is worn (both stored at once on every change), dresses the stage pen
// and the collection button in the worn skin, and picks the locked skin the next gift offers.
// Set its fields on an inactive object; it starts when the object first becomes active, before
// any component of the scene starts.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/rx/observable.h"
#include "engine/rx/reactive_property.h"
#include "engine/ui/image.h"
#include "game/progression/skin_image_set.h"
#include "game/values/prefs_utility.h"

namespace game::progression {

// Unlock state per skin id; true = unlocked. Replaced, never edited in place.
using SkinUnlockStates = game::values::Dictionary<std::int32_t, bool>;
using SkinUnlockStatesPtr = std::shared_ptr<const SkinUnlockStates>;

class SkinImageSetter final : public engine::Component {
public:
    static constexpr const char* CURRENT_SHOW_ID_KEY = "CurrentShowID";

    std::string _unlockStatePrefsKey = "SkinUnlockState";
    std::string _selectedIndexPrefsKey = "SkinSelectedId";
    std::vector<SkinImageSet> _skinSets;  // entry 0 is the default skin
    engine::Handle<engine::ui::Image> _targetSkin;
    engine::Handle<engine::ui::Image> _collectionSkinBtnImage;

    const std::vector<SkinImageSet>& SkinSetList() const { return _skinSets; }
    const std::unordered_map<std::int32_t, SkinImageSet>& SkinSetDic() const { return _skinSetDic; }

    std::int32_t SelectedSkinId() const { return _selected.Value(); }
    // The catalogue entry of the selected id; entry 0 when the id is not in the catalogue.
    const SkinImageSet& SelectedSkin() const;
    engine::rx::Observable<std::int32_t> OnSelectedIdChanged() const { return _selected.AsObservable(); }
    engine::rx::Observable<SkinImageSet> OnSelectedSkinChanged() const;

    const SkinUnlockStates& UnlockedStates() const { return *_unlockStateDic.Value(); }
    engine::rx::Observable<SkinUnlockStatesPtr> OnUnlockedStatesChanged() const;
    // The first locked skin in catalogue order for every unlock map; none once all are unlocked.
    engine::rx::Observable<std::optional<SkinImageSet>> OnNextSkinChanged() const;

    std::int32_t CurrentShowID() const;
    void SetCurrentShowID(std::int32_t id);
    // The skin the next gift offers. Every read advances the rotation: read it once per offer.
    std::optional<SkinImageSet> NextSkin();

    void Unlock(std::int32_t skinId);
    void Select(std::int32_t skinId);
    // True when every entry of the unlock map is true (an empty map too).
    bool IsUnlockCompleted() const;

protected:
    void OnAwake() override;

private:
    static bool IsCompleted(const SkinUnlockStates& states);
    void Dress(std::int32_t id);

    std::unordered_map<std::int32_t, SkinImageSet> _skinSetDic;
    engine::rx::ReactiveProperty<std::int32_t> _selected{0};
    engine::rx::ReactiveProperty<SkinUnlockStatesPtr> _unlockStateDic{std::make_shared<SkinUnlockStates>()};
};

}  // namespace game::progression
