// KorvoSingleton<T>: the static holder behind the SDK layer's singletons. GetInstance() returns the
// live T, finding one in the scenes or else creating a hidden object named after T that carries a
// T and survives scene loads.
#pragma once

#include <string>

#include "engine/core/engine.h"
#include "engine/core/handle.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_name.h"

namespace game::common {

template <class T>
class KorvoSingleton {
public:
    static T* GetInstance() {
        if (T* live = Held().Get(); live && !live->IsDestroyed()) return live;
        engine::Engine& engine = engine::Service<engine::Engine>::Get();
        T* found = engine.template FindObjectOfType<T>();
        if (!found) {
            engine::SceneObject& object = engine.CreateObject(std::string(engine::TypeName<T>()));
            object.SetHiddenInHierarchy(true);
            found = &object.AddComponent<T>();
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
