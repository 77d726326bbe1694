/*
 * Turns clicks on a slot's two buttons into streams of its id, and applies icon, outline and lock
 * to whichever linked parts exist.
 */
#include "game/progression/collection_item.h"

#include "engine/ui/image.h"

namespace game::progression {

// The id is read at the tap, not on subscribing, so a slot refilled by Init reports its new id; -1
// means the slot is gone.
engine::rx::Observable<std::int32_t> CollectionItem::TapsOf(
    const engine::Handle<engine::ui::Button>& button) const {
    const engine::ui::Button* b = button.Get();
    if (!b) return {};
    engine::Handle<CollectionItem> self(this);
    return b->Clicked().Select([self](const engine::rx::Unit&) {
        const CollectionItem* item = self.Get();
        return item ? item->ItemId : -1;
    });
}

engine::rx::Observable<std::int32_t> CollectionItem::OnButtonTapped() const {
    return TapsOf(Button);
}

engine::rx::Observable<std::int32_t> CollectionItem::OnAdButtonTapped() const {
    return TapsOf(AdButton);
}

void CollectionItem::SetIcon(const engine::ui::Sprite& picture) {
    if (auto* face = Button.Get())
        if (auto* image = face->Owner().GetComponent<engine::ui::Image>()) image->SetSprite(picture);
}

void CollectionItem::SetSelected(bool selected) {
    if (auto* o = outline.Get()) o->SetEnabled(selected);
}

// Locking also stops Button from taking taps; AdButton is left as it is.
void CollectionItem::SetSkinActive(bool active) {
    _isActive = active;
    if (auto* lock = _lockSurface.Get()) lock->SetActive(!active);
    if (auto* face = Button.Get()) face->SetInteractable(active);
}

}  // namespace game::progression
