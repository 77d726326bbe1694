/*
 * Merges the taps of the page's slots into two subjects. Empty handles are skipped, and slots
 * added after start are not subscribed.
 */
#include "game/progression/collection_page.h"

namespace game::progression {

void CollectionPage::OnStart() {
    for (auto& slot : _Items) {
        CollectionItem* item = slot.Get();
        if (!item) continue;
        AddSubscription(item->OnButtonTapped().Subscribe([this](std::int32_t id) { SelectSbj.OnNext(id); }));
        AddSubscription(
            item->OnAdButtonTapped().Subscribe([this](std::int32_t id) { ActivateSbj.OnNext(id); }));
    }
}

}  // namespace game::progression
