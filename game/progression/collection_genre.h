// CollectionGenre: one genre of collectibles (pen skins): its pages of slots, filled from the
// catalogue, and the streams of selected and activated skin ids from every page.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/render/particle_system.h"
#include "engine/rx/observable.h"
#include "engine/rx/subject.h"
#include "game/progression/collection_page.h"
#include "game/progression/skin_image_setter.h"

namespace game::progression {

class CollectionGenre final : public engine::Component {
public:
    engine::Handle<engine::render::ParticleSystem> confetti;
    engine::Handle<game::progression::SkinImageSetter> SkinImageSetter;
    std::vector<engine::Handle<CollectionPage>> Pages;

    engine::rx::Observable<std::int32_t> OnSelected() const { return _selectSbj.AsObservable(); }
    engine::rx::Observable<std::int32_t> OnActivated() const { return _activateSbj.AsObservable(); }

    // Puts catalogue entry i on slot i (pages in order), hiding the slots beyond the catalogue.
    void Init(const std::vector<SkinImageSet>& skinSetList, const SkinUnlockStates& unlockedStates,
              std::int32_t selectedId);
    // Outline on exactly the slot of selectedId.
    void SelectItem(std::int32_t selectedId);
    // Each slot shown exactly when its id is a key of dic, locked or unlocked by its value.
    void SetUnlockState(const SkinUnlockStates& dic);

    // Every slot of every page, page by page.
    std::vector<CollectionItem*> AllItems() const;

protected:
    void OnStart() override;

private:
    engine::rx::Subject<std::int32_t> _selectSbj;
    engine::rx::Subject<std::int32_t> _activateSbj;
    bool _forwarding = false;
};

}  // namespace game::progression
