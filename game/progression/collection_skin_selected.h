// CollectionSkinSelected: the selected collectible of a genre, kept under the genre key.
#pragma once

#include <cstdint>
#include <string>

#include "engine/rx/observable.h"
#include "engine/rx/reactive_property.h"
#include "game/common/scene_singleton.h"

namespace game::progression {

class CollectionSkinSelected final : public game::common::SceneSingleton<CollectionSkinSelected> {
public:
    // Set it before OnStart, which loads under it. Saves read it afresh, so a later change would
    // write under the new key.
    std::string _junleKey = "SKIN_CHARACTER";
    std::int32_t _defaultItemId = 0;

    std::int32_t Value() const { return _value.Value(); }
    engine::rx::Observable<std::int32_t> OnValueChanged() const { return _value.AsObservable(); }
    void Set(std::int32_t id) { _value.SetValue(id); }

protected:
    void OnStart() override;

private:
    // Holds 0 until OnStart puts in the stored id or the default.
    engine::rx::ReactiveProperty<std::int32_t> _value{0};
};

}  // namespace game::progression
