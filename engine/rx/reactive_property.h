// ReactiveProperty<T>: an observable value. A new subscriber gets the current value at once, then
// every change to a different value. Values compare with == when T has it; a T without == (an
// object assigned anew) counts as changed on every assignment. The owner keeps the
// ReactiveProperty and hands out the read-only side (a ReadOnlyReactiveProperty<T> reference or an
// Observable<T>). Destroying it ends the stream; subscriptions stay valid and hear nothing more.
#pragma once

#include <concepts>
#include <memory>
#include <utility>

#include "engine/rx/observable.h"
#include "engine/rx/observer_list.h"

namespace engine::rx {

namespace detail {
template <class T>
struct PropertyCore : ObserverList<T> {
    explicit PropertyCore(T v) : value(std::move(v)) {}
    T value;
};

// Adds the observer, then gives it the current value. Both go to one instance of the callable, since
// operators keep their state (a count, the previous value) inside it.
template <class T>
Subscription SubscribeWithCurrent(PropertyCore<T>& core, std::function<void(const T&)> observer) {
    auto shared = std::make_shared<std::function<void(const T&)>>(std::move(observer));
    const T current = core.value;  // a copy: the callback may change the property
    Subscription s = core.Add([shared](const T& v) { (*shared)(v); });
    (*shared)(current);
    return s;
}

template <class T>
bool SameValue(const T& a, const T& b) {
    if constexpr (std::equality_comparable<T>)
        return a == b;
    else
        return false;
}
}  // namespace detail

template <class T>
class ReadOnlyReactiveProperty {
public:
    const T& Value() const { return _core->value; }

    // Calls f with the current value now, then with every change.
    template <class F>
    Subscription Subscribe(F&& f) const {
        return detail::SubscribeWithCurrent(*_core, detail::MakeObserver<T>(std::forward<F>(f)));
    }

    // The stream of this value (current value on subscription, then changes).
    Observable<T> AsObservable() const {
        std::weak_ptr<detail::PropertyCore<T>> weak = _core;
        return Observable<T>([weak](typename Observable<T>::Observer down) -> Subscription {
            auto core = weak.lock();
            if (!core) return {};
            return detail::SubscribeWithCurrent(*core, std::move(down));
        });
    }

    // Only the changes, without the current value on subscription.
    Observable<T> Changes() const { return AsObservable().Skip(1); }

protected:
    explicit ReadOnlyReactiveProperty(T initial)
        : _core(std::make_shared<detail::PropertyCore<T>>(std::move(initial))) {}
    ReadOnlyReactiveProperty(ReadOnlyReactiveProperty&&) noexcept = default;
    ReadOnlyReactiveProperty& operator=(ReadOnlyReactiveProperty&&) noexcept = default;
    ~ReadOnlyReactiveProperty() = default;

    std::shared_ptr<detail::PropertyCore<T>> _core;
};

template <class T>
class ReactiveProperty : public ReadOnlyReactiveProperty<T> {
public:
    ReactiveProperty() : ReadOnlyReactiveProperty<T>(T{}) {}
    explicit ReactiveProperty(T initial) : ReadOnlyReactiveProperty<T>(std::move(initial)) {}
    ReactiveProperty(ReactiveProperty&&) noexcept = default;
    ReactiveProperty& operator=(ReactiveProperty&&) noexcept = default;
    ReactiveProperty(const ReactiveProperty&) = delete;
    ReactiveProperty& operator=(const ReactiveProperty&) = delete;

    // Stores the value and pushes it when it differs from the current one.
    void SetValue(T value) {
        if (detail::SameValue(this->_core->value, value)) return;
        SetValueAndForceNotify(std::move(value));
    }
    // Stores and pushes even an equal value.
    void SetValueAndForceNotify(T value) {
        this->_core->value = std::move(value);
        const T pushed = this->_core->value;  // subscribers may assign again while it is pushed
        this->_core->Emit(pushed);
    }

    const ReadOnlyReactiveProperty<T>& AsReadOnly() const { return *this; }
};

}  // namespace engine::rx
