// FindOrCreatePersistent: the find-or-create behind KorvoSingleton and KVSingleton. The held
// instance if it is still live, else the first T in the loaded scenes, else a new object carrying
// a T that survives scene loads; the result is held for the next call.
#pragma once

#include <string>

#include "engine/core/engine.h"
#include "engine/core/handle.h"
#include "engine/core/scene_object.h"
#include "engine/core/service.h"

namespace game::common {

struct PersistentInstanceDef {
    std::string objectName;         // the name of the object made when there is no T anywhere
    bool hiddenInHierarchy = false;  // kept out of the scene hierarchy's view
    bool skipDestroyed = false;      // an instance marked for destruction counts as gone
};

template <class T>
T* FindOrCreatePersistent(engine::Handle<T>& held, const PersistentInstanceDef& def) {
    if (T* live = held.Get(); live && !(def.skipDestroyed && live->IsDestroyed())) return live;
    engine::Engine& engine = engine::Service<engine::Engine>::Get();
    T* found = engine.template FindObjectOfType<T>();
    if (!found) {
        engine::SceneObject& object = engine.CreateObject(def.objectName);
        if (def.hiddenInHierarchy) object.SetHiddenInHierarchy(true);
        found = &object.template AddComponent<T>();
        engine.DontDestroyOnLoad(object);
    }
    held = engine::Handle<T>(found);
    return found;
}

}  // namespace game::common
