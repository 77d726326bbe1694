// The progression pieces the stage loop calls, in the least faithful form the loop needs until the
// rating dialog comes whole (the album is game/progression/stage_list_manager.h):
//   RatingPanel       shows once, logs it; the dialog itself is not built
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/scene_object.h"
#include "engine/render/texture.h"
#include "engine/rx/observable.h"
#include "engine/rx/subject.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/progression/stage_list_manager.h"

namespace game::progression {

class RatingPanel final : public engine::Component {
public:
    // The first call shows the panel; later calls do nothing.
    void Show();
    bool WasShown() const { return _shown; }
    int ShowCalls() const { return _calls; }

private:
    bool _shown = false;
    int _calls = 0;
};

}  // namespace game::progression
