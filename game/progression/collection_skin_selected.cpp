/*
 * Restores the stored selection at start, then saves changes to it. Loading comes before
 * subscribing, so the initial 0 cannot overwrite the stored id.
 */
#include "game/progression/collection_skin_selected.h"

#include "engine/core/service.h"
#include "engine/prefs/prefs_store.h"

namespace game::progression {

void CollectionSkinSelected::OnStart() {
    auto& prefs = engine::Service<engine::prefs::PrefsStore>::Get();
    _value.SetValue(prefs.GetInt(_junleKey, _defaultItemId));
    AddSubscription(_value.Subscribe([this](std::int32_t id) {
        engine::Service<engine::prefs::PrefsStore>::Get().SetInt(_junleKey, id);
    }));
}

}  // namespace game::progression
