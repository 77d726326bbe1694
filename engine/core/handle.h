// Handle<T>: weak reference to a scene object or component (slot + generation, empty when zero).
// Get() gives the target or nullptr once it has been swept; call it again each frame and after
// every co_await, and keep the pointer no longer than the current call. A target marked for
// destruction still answers until the end-of-frame sweep.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/core/object.h"

namespace engine {

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(const T* target) {
        if (target) {
            _slot = target->HandleSlot();
            _generation = target->HandleGeneration();
        }
    }
    Handle(const T& target) : Handle(&target) {}
    template <class U>
    requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>) Handle(const Handle<U>& other)
        : _slot(other.Slot()), _generation(other.Generation()) {}

    // The target, or nullptr when empty or stale.
    T* Get() const {
        Object* o = detail::Handles().Lookup(_slot, _generation);
        return o ? static_cast<T*>(o) : nullptr;
    }
    // The target, which must be live: check the handle (or call Get()) first wherever it may have
    // been swept or never set.
    T* operator->() const {
        T* target = Get();
        assert(target &&
               "Handle<T>::operator-> on an empty or swept handle: test it with `if (auto* t = h.Get())` "
               "first, since targets die at the end-of-frame sweep");
        return target;
    }
    explicit operator bool() const { return Get() != nullptr; }
    // True when the handle never pointed anywhere (a stale handle is not empty, only dead).
    bool IsEmpty() const { return _slot == 0; }
    void Reset() { _slot = _generation = 0; }

    std::uint32_t Slot() const { return _slot; }
    std::uint32_t Generation() const { return _generation; }
    friend bool operator==(const Handle& a, const Handle& b) {
        return a._slot == b._slot && a._generation == b._generation;
    }

private:
    std::uint32_t _slot = 0;  // slot 0 is never live, so a zeroed handle is empty
    std::uint32_t _generation = 0;
};

// Handle<Derived> from a Handle<Base>; empty when the target is not a Derived.
template <class To, class From>
Handle<To> HandleCast(const Handle<From>& from) {
    return Handle<To>(dynamic_cast<To*>(from.Get()));
}

}  // namespace engine
