// Delay() needs game time, which belongs to the engine; the rx headers stay free of the engine by
// reaching the installed one here.
#include "engine/rx/observable.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine::rx::detail {

std::uint64_t CallAfterGameSeconds(double seconds, std::function<void()> fn) {
    Engine* engine = Service<Engine>::TryGet();
    if (!engine) {
        Log::Warn("rx: Delay without an installed engine; the value is dropped");
        return 0;
    }
    return engine->Scheduler().CallAfter(seconds, std::move(fn));
}

void CancelGameCall(std::uint64_t id) {
    if (Engine* engine = Service<Engine>::TryGet()) engine->Scheduler().CancelCall(id);
}

}  // namespace engine::rx::detail
