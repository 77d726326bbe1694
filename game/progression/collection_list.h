// CollectionList: opens and closes the skin collection panel, and reports the opening ("click_store")
// and each locked slot's video button then shown ("pen_store").
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/scene_object.h"
#include "engine/task/task.h"
#include "engine/ui/button.h"
#include "game/progression/collection_item.h"

namespace game::progression {

class CollectionList final : public engine::Component {
public:
    engine::Handle<engine::ui::Button> closeBtn;
    engine::Handle<engine::ui::Button> openBtn;
    engine::Handle<engine::SceneObject> collectionPanel;
    std::vector<engine::Handle<CollectionItem>> collectionItems;  // for the reports only

    engine::ui::Button* OpenBtn() const { return openBtn.Get(); }
    void Open();
    void Close();

protected:
    void OnStart() override;

private:
    // Once the slots are filled, rasterises what the panel shows, so the tap that opens it only
    // paints.
    engine::task::Task PreparePanel();
};

}  // namespace game::progression
