#include "game/progression/stage_loop_panels.h"

#include "engine/core/log.h"

namespace game::progression {

void RatingPanel::Show() {
    ++_calls;
    if (_shown) return;
    _shown = true;
    engine::Log::Info("rating: review request shown");
    Owner().SetActive(true);
}

}  // namespace game::progression
