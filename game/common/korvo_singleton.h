// KorvoSingleton<T>: the static holder behind the SDK layer's singletons. GetInstance() returns the
// live T, finding one in the scenes or else creating a hidden object named after T that carries a
// T and survives scene loads.
#pragma once

#include <string>

#include "engine/core/handle.h"
#include "engine/core/type_name.h"
#include "game/common/persistent_instance.h"

namespace game::common {

template <class T>
class KorvoSingleton {
public:
    static T* GetInstance() {
        return FindOrCreatePersistent(Held(), {.objectName = std::string(engine::TypeName<T>()),
                                               .hiddenInHierarchy = true,
                                               .skipDestroyed = true});
    }

private:
    static engine::Handle<T>& Held() {
        static engine::Handle<T> held;
        return held;
    }
};

}  // namespace game::common
