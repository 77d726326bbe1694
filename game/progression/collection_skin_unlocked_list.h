// CollectionSkinUnlockedList: the unlocked collectibles of a genre, kept under the genre key
// followed by "_UNLOCKED" as decimal ids joined by "," ("0,3,7").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/rx/observable.h"
#include "engine/rx/subject.h"
#include "game/common/scene_singleton.h"

namespace game::progression {

class CollectionSkinUnlockedList final : public game::common::SceneSingleton<CollectionSkinUnlockedList> {
public:
    static constexpr const char* keyFoot = "_UNLOCKED";
    static constexpr const char* DEFAULT_TEXT = "0";

    std::string _junleKey = "SKIN_CHARACTER";

    std::vector<std::int32_t> Value() const { return _ids; }
    engine::rx::Observable<std::int32_t> OnAdd() const { return _added.AsObservable(); }
    // Appends an id not yet in the list and rewrites the stored text; a known id writes nothing.
    void Add(std::int32_t id);

    // "0,3,7" -> 0, 3, 7. A piece that is not a decimal integer is skipped with a warning.
    static std::vector<std::int32_t> Parse(const std::string& text, const std::string& key);
    static std::string Join(const std::vector<std::int32_t>& ids);

protected:
    void OnStart() override;

private:
    std::string Key() const { return _junleKey + keyFoot; }

    std::vector<std::int32_t> _ids;
    engine::rx::Subject<std::int32_t> _added;
};

}  // namespace game::progression
