// SceneSingleton<T>: base of the game's scene services, one instance per type (RemoteConfigDataStore,
// NotificationManager ...). Instance() finds the one in the loaded scenes and caches it; a second
// component of the same type destroys its own object when it is created. Derive as
// `class NotificationManager : public SceneSingleton<NotificationManager>`.
#pragma once

#include <string>

#include "engine/core/engine.h"
#include "engine/core/handle.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_name.h"

namespace game::common {

template <class T>
class SceneSingleton : public engine::Component {
public:
    // The live instance: the cached one, else the first T found in the loaded scenes (then cached).
    // nullptr, with a warning "<T>is nothing", when there is none.
    static T* Instance() {
        if (T* cached = Cache().Get()) return cached;
        T* found = engine::Service<engine::Engine>::IsInstalled()
                       ? engine::Service<engine::Engine>::Get().template FindObjectOfType<T>()
                       : nullptr;
        Cache() = engine::Handle<T>(found);
        if (!found) engine::Log::Warn(std::string(engine::TypeName<T>()) + "is nothing");
        return found;
    }

protected:
    // Sealed: a derived service that overrode it would skip the one-instance check without a word.
    void OnCreate() final { CheckInstance(); }

    // True when this component is (now) the instance; otherwise destroys its object and says so.
    bool CheckInstance() {
        T* self = static_cast<T*>(this);
        if (!Cache().Get()) {
            Cache() = engine::Handle<T>(self);
            return true;
        }
        T* instance = Instance();
        if (instance == self) return true;
        Owner().Destroy();
        engine::Log::Info(
            engine::Format("{} は既に他のオブジェクトにアタッチされているため、コンポーネントを破棄しました。"
                           "アタッチされているオブジェクトは {} です。",
                           engine::TypeName<T>(), instance->Owner().Name()));
        return false;
    }

private:
    static engine::Handle<T>& Cache() {
        static engine::Handle<T> cache;
        return cache;
    }
};

}  // namespace game::common
