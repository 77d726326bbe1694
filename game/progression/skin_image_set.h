// SkinImageSet: one pen skin of the catalogue, with its three pictures.
#pragma once

#include <cstdint>

#include "engine/ui/sprite.h"

namespace game::progression {

struct SkinImageSet {
    std::int32_t Id = 0;                // unique in the catalogue; the key of the stored states
    engine::ui::Sprite Applyed;         // as worn: the stage pen and the collection button
    engine::ui::Sprite CollectionIcon;  // the slot in the skin collection
    engine::ui::Sprite GiftPageSprite;  // the gift offer panel
};

}  // namespace game::progression
