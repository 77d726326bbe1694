/*
 * Connects the registry, which holds the state, with the grid that shows it. The start hook first
 * fills the grid from the registry, then passes registry changes to the grid and grid taps to the
 * registry. A locked skin takes the longer path through a rewarded video before it reaches the
 * registry.
 */
#include "game/progression/collection_manager.h"

#include "engine/core/log.h"
#include "game/sdk/korvo_sdk_manager.h"
#include "game/services/firebase_event_sender.h"

namespace game::progression {

void CollectionManager::OnStart() {
    SkinImageSetter* registry = _skinImageSetter.Get();
    CollectionGenre* genre = _collectionGenre.Get();
    if (!registry || !genre) {
        engine::Log::Warn("progression: CollectionManager needs a skin registry and a genre");
        return;
    }
    genre->Init(registry->SkinSetList(), registry->UnlockedStates(), registry->SelectedSkinId());
    engine::Handle<CollectionGenre> g(genre);
    engine::Handle<SkinImageSetter> r(registry);
    // These callbacks resolve their handle on each call, so a component that is gone by then is
    // skipped.
    AddSubscription(registry->OnSelectedIdChanged().Subscribe([g](std::int32_t id) {
        if (auto* genre = g.Get()) genre->SelectItem(id);
    }));
    AddSubscription(registry->OnUnlockedStatesChanged().Subscribe([g](const SkinUnlockStatesPtr& map) {
        if (auto* genre = g.Get()) genre->SetUnlockState(*map);
    }));
    AddSubscription(genre->OnSelected().Subscribe([r](std::int32_t id) {
        if (auto* registry = r.Get()) registry->Select(id);
    }));
    AddSubscription(genre->OnActivated().Subscribe([this](std::int32_t id) { Activate(id); }));
}

void CollectionManager::Activate(std::int32_t id) {
    auto* sdk = game::sdk::KorvoSDKManager::Instance();
    if (!sdk) return;
    engine::Handle<SkinImageSetter> r = _skinImageSetter;
    // Captures the handle and id rather than this, so the reward does not depend on the manager
    // still existing. Unlock runs before Select, so the skin is not selected while locked.
    sdk->PlayRewardAd(AD_POSITION, [r, id] {
        SkinImageSetter* registry = r.Get();
        if (!registry) return;
        registry->Unlock(id);
        registry->Select(id);
        if (auto* firebase = game::services::FirebaseEventSender::Instance())
            firebase->PostEventOnPenSkinRWD();
    });
}

}  // namespace game::progression
