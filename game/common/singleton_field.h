// SingletonField<T>: the static `Singleton` field of StageManager, LineDrawer, GifLoader and
// TotalCoinObserver. Declare `static inline game::common::SingletonField<StageManager> Singleton;`
// and call `Singleton.Claim(*this)` in OnAwake: the first live one becomes the field's value, a
// second destroys its own object. The field reads nullptr once its component is gone.
#pragma once

#include "engine/core/handle.h"
#include "engine/core/scene_object.h"

namespace game::common {

template <class T>
class SingletonField {
public:
    T* Get() const { return _held.Get(); }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    // True when `self` is now the singleton; false when another live one holds the field, in which
    // case self's object is destroyed.
    bool Claim(T& self) {
        T* current = _held.Get();
        if (current && current != &self && !current->IsDestroyed()) {
            self.Owner().Destroy();
            return false;
        }
        _held = engine::Handle<T>(&self);
        return true;
    }
    void Clear() { _held.Reset(); }

private:
    engine::Handle<T> _held;
};

}  // namespace game::common
