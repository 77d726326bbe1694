// KVSingleton<T>: component base with its own instance (KVTools). Instance() takes the live T in the
// scenes, or creates an object named "__" + T's name with a T, surviving scene loads.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/type_name.h"
#include "game/common/persistent_instance.h"

namespace game::common {

template <class T>
class KVSingleton : public engine::Component {
public:
    static T* Instance() {
        return FindOrCreatePersistent(Held(), {.objectName = "__" + std::string(engine::TypeName<T>())});
    }

private:
    static engine::Handle<T>& Held() {
        static engine::Handle<T> held;
        return held;
    }
};

}  // namespace game::common
