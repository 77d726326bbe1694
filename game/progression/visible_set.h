// VisibleSet: a room decoration tied to a range of room levels (items bought).
#pragma once

#include <cstdint>

#include "engine/core/handle.h"
#include "engine/core/scene_object.h"

namespace game::progression {

struct VisibleSet {
    std::int32_t StartLevel = 0;
    std::int32_t EndLevel = -1;  // negative: no upper bound
    engine::Handle<engine::SceneObject> Item;

    static bool IsVisibleAt(std::int32_t level, std::int32_t startLevel, std::int32_t endLevel) {
        return level >= startLevel && (endLevel >= level || endLevel < 0);
    }
    void SetVisibleFromLevel(std::int32_t level) const {
        if (auto* item = Item.Get()) item->SetActive(IsVisibleAt(level, StartLevel, EndLevel));
    }
};

}  // namespace game::progression
