// CollectionManager: wires the pen-skin registry to the collection grid. Slots follow the
// registry's selection and unlocks; a tap on an unlocked slot wears it, a tap on a locked slot's
// video button plays the rewarded video ("pen_store") and unlocks and wears the skin after it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/progression/collection_genre.h"
#include "game/progression/skin_image_setter.h"

namespace game::progression {

class CollectionManager final : public engine::Component {
public:
    static constexpr const char* AD_POSITION = "pen_store";

    engine::Handle<SkinImageSetter> _skinImageSetter;
    engine::Handle<CollectionGenre> _collectionGenre;

protected:
    void OnStart() override;

private:
    void Activate(std::int32_t id);
};

}  // namespace game::progression
