// Subject<T>: an event stream. The owner keeps the Subject and pushes with OnNext; others get the
// subscribe-only side through AsObservable(). Subscribers hear only what is pushed after they
// subscribed. Moving a Subject keeps its subscribers; destroying it ends the stream (subscriptions
// stay valid and simply hear nothing more).
#pragma once

#include <memory>

#include "engine/rx/observable.h"
#include "engine/rx/observer_list.h"
#include "engine/rx/unit.h"

namespace engine::rx {

template <class T>
class Subject {
public:
    Subject() : _observers(std::make_shared<detail::ObserverList<T>>()) {}
    Subject(Subject&&) noexcept = default;
    Subject& operator=(Subject&&) noexcept = default;
    Subject(const Subject&) = delete;
    Subject& operator=(const Subject&) = delete;

    // Pushes a value to every current subscriber, in subscription order.
    void OnNext(const T& value) { _observers->Emit(value); }
    void OnNext() requires std::is_same_v<T, Unit> { _observers->Emit(Unit{}); }

    template <class F>
    Subscription Subscribe(F&& f) const {
        return _observers->Add(detail::MakeObserver<T>(std::forward<F>(f)));
    }

    Observable<T> AsObservable() const {
        std::weak_ptr<detail::ObserverList<T>> weak = _observers;
        return Observable<T>([weak](typename Observable<T>::Observer down) -> Subscription {
            auto list = weak.lock();
            if (!list) return {};
            return list->Add(std::move(down));
        });
    }

    bool HasObservers() const { return !_observers->IsEmpty(); }

private:
    std::shared_ptr<detail::ObserverList<T>> _observers;
};

}  // namespace engine::rx
