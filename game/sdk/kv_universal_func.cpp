/*
 * Hands out the one shared switchboard, creating it when the service holds none yet.
 */
#include "game/sdk/kv_universal_func.h"

#include "engine/core/service.h"

namespace game::sdk {

KVUniversalFunc& KVUniversalFunc::Get() {
    if (KVUniversalFunc* s = engine::Service<KVUniversalFunc>::TryGet()) return *s;
    return engine::Service<KVUniversalFunc>::Emplace();
}

}  // namespace game::sdk
