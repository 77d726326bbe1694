// KVSingleton<T>: component base with its own instance (KVTools). Instance() takes the live T in the
// scenes, or creates an object named "__" + T's name with a T, surviving scene loads.
#pragma once

#include <string>

#include "engine/core/engine.h"
#include "engine/core/handle.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_name.h"

namespace game::common {

template <class T>
class KVSingleton : public engine::Component {
public:
    static T* Instance() {
        if (T* live = Held().Get()) return live;
        engine::Engine& engine = engine::Service<engine::Engine>::Get();
        T* found = engine.template FindObjectOfType<T>();
        if (!found) {
            engine::SceneObject& object = engine.CreateObject("__" + std::string(engine::TypeName<T>()));
            found = &object.template AddComponent<T>();
            engine.DontDestroyOnLoad(object);
        }
        Held() = engine::Handle<T>(found);
        return found;
    }

private:
    static engine::Handle<T>& Held() {
        static engine::Handle<T> held;
        return held;
    }
};

}  // namespace game::common
