/*
 * Spreads catalogue entries over the slots of several pages and keeps their outline, visibility
 * and lock state. A page's selection passes through the handler added in Init into _selectSbj,
 * which OnStart also listens to, so the outline follows it. Calling SelectItem directly moves the
 * outline without emitting anything.
 */
#include "game/progression/collection_genre.h"

#include <algorithm>

namespace game::progression {

namespace {

// An id missing from the states counts as locked, like one stored as false.
bool StateOf(const SkinUnlockStates& states, std::int32_t id) {
    const bool* unlocked = states.Find(id);
    return unlocked && *unlocked;
}

}  // namespace

void CollectionGenre::OnStart() {
    AddSubscription(_selectSbj.Subscribe([this](std::int32_t id) { SelectItem(id); }));
}

std::vector<CollectionItem*> CollectionGenre::AllItems() const {
    std::vector<CollectionItem*> items;
    for (const auto& page : Pages)
        if (const CollectionPage* p = page.Get())
            for (const auto& slot : p->Items())
                if (CollectionItem* item = slot.Get()) items.push_back(item);
    return items;
}

void CollectionGenre::Init(const std::vector<SkinImageSet>& skinSetList,
                           const SkinUnlockStates& unlockedStates, std::int32_t selectedId) {
    const std::vector<CollectionItem*> items = AllItems();
    for (CollectionItem* item : items) item->Owner().SetActive(false);
    // With 9 slots, 12 entries fill all 9 and the last 3 get none; 5 entries leave slots 5 to 8
    // hidden by the loop above.
    const std::size_t shown = std::min(skinSetList.size(), items.size());
    for (std::size_t i = 0; i < shown; ++i) {
        CollectionItem& item = *items[i];
        item.ItemId = skinSetList[i].Id;
        item.SetIcon(skinSetList[i].CollectionIcon);
        item.Owner().SetActive(true);
        item.SetSelected(item.ItemId == selectedId);
        item.SetSkinActive(StateOf(unlockedStates, item.ItemId));
    }
    // Init may run again (a rebuilt catalogue); the pages are forwarded once.
    if (_forwarding) return;
    // Pages must be filled before the first Init, since a page added later is not forwarded.
    _forwarding = true;
    engine::Handle<CollectionGenre> self(this);
    for (const auto& page : Pages) {
        CollectionPage* p = page.Get();
        if (!p) continue;
        // The subscription is held by the page, which may outlive the genre, so the handler goes
        // through a handle.
        p->AddSubscription(p->OnSelected().Subscribe([self](std::int32_t id) {
            if (CollectionGenre* genre = self.Get()) genre->_selectSbj.OnNext(id);
        }));
        p->AddSubscription(p->OnActivated().Subscribe([self](std::int32_t id) {
            if (CollectionGenre* genre = self.Get()) genre->_activateSbj.OnNext(id);
        }));
    }
}

void CollectionGenre::SelectItem(std::int32_t selectedId) {
    for (CollectionItem* item : AllItems()) item->SetSelected(item->ItemId == selectedId);
}

void CollectionGenre::SetUnlockState(const SkinUnlockStates& dic) {
    // Slots are matched by ItemId, so Init must have assigned the ids first.
    for (CollectionItem* item : AllItems()) {
        item->Owner().SetActive(dic.ContainsKey(item->ItemId));
        item->SetSkinActive(StateOf(dic, item->ItemId));
    }
}

}  // namespace game::progression
