// CollectionPage: one page of collection slots; it forwards their face taps (select) and video
// taps (activate) as skin ids.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/rx/observable.h"
#include "engine/rx/subject.h"
#include "engine/ui/text_label.h"
#include "game/progression/collection_item.h"

namespace game::progression {

class CollectionPage final : public engine::Component {
public:
    std::vector<engine::Handle<CollectionItem>> _Items;  // slot order
    engine::Handle<engine::ui::TextLabel> _comingSoonTxt;

    const std::vector<engine::Handle<CollectionItem>>& Items() const { return _Items; }
    engine::rx::Observable<std::int32_t> OnSelected() const { return SelectSbj.AsObservable(); }
    engine::rx::Observable<std::int32_t> OnActivated() const { return ActivateSbj.AsObservable(); }

    engine::rx::Subject<std::int32_t> SelectSbj;
    engine::rx::Subject<std::int32_t> ActivateSbj;

protected:
    void OnStart() override;
};

}  // namespace game::progression
