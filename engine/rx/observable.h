// Observable<T>: the subscribe-only side of a stream, handed out by its owner (a Subject or
// ReactiveProperty keeps the emitting side). It is a cheap value; copies refer to the same stream.
// Operators make new streams; each subscription to an operator's stream has its own state (the
// count of Skip, the previous value of Pairwise ...):
//   coin.AsObservable().Pairwise().Where(rising).Subscribe(...)
//   animEnd.First().Delay(0.2).Subscribe(...)       // game time, through the engine's scheduler
// Callbacks run on the main thread, inside the push that caused them (Delay: in the delayed-call
// phase of a later frame).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/rx/observer_list.h"
#include "engine/rx/subscription.h"
#include "engine/rx/unit.h"

namespace engine::rx {

namespace detail {
// Delayed calls on game time for Delay(); implemented over the installed engine's scheduler.
std::uint64_t CallAfterGameSeconds(double seconds, std::function<void()> fn);
void CancelGameCall(std::uint64_t id);
}  // namespace detail

template <class T>
class Observable {
public:
    using Observer = std::function<void(const T&)>;
    using SubscribeFn = std::function<Subscription(Observer)>;

    // A stream that never pushes.
    Observable() = default;
    explicit Observable(SubscribeFn subscribe) : _subscribe(std::move(subscribe)) {}

    // Calls f(value) (or f()) for every value from now on, until the subscription ends.
    template <class F>
    Subscription Subscribe(F&& f) const {
        if (!_subscribe) return {};
        return _subscribe(detail::MakeObserver<T>(std::forward<F>(f)));
    }

    // Only the values for which pred holds.
    Observable<T> Where(std::function<bool(const T&)> pred) const {
        SubscribeFn source = _subscribe;
        return Observable<T>([source, pred](Observer down) -> Subscription {
            if (!source) return {};
            return source([pred, down = std::move(down)](const T& v) {
                if (pred(v)) down(v);
            });
        });
    }

    // Each value mapped through f.
    template <class F>
    auto Select(F f) const -> Observable<std::decay_t<std::invoke_result_t<F&, const T&>>> {
        using U = std::decay_t<std::invoke_result_t<F&, const T&>>;
        SubscribeFn source = _subscribe;
        return Observable<U>([source, f](std::function<void(const U&)> down) -> Subscription {
            if (!source) return {};
            return source([f, down = std::move(down)](const T& v) mutable { down(f(v)); });
        });
    }

    // Drops the first n values.
    Observable<T> Skip(std::size_t n) const {
        SubscribeFn source = _subscribe;
        return Observable<T>([source, n](Observer down) -> Subscription {
            if (!source) return {};
            return source([left = n, down = std::move(down)](const T& v) mutable {
                if (left > 0) {
                    --left;
                    return;
                }
                down(v);
            });
        });
    }

    // The first value only; the subscription to the source then ends.
    Observable<T> First() const { return Take(1); }

    // The first n values only; the subscription to the source then ends.
    Observable<T> Take(std::size_t n) const {
        SubscribeFn source = _subscribe;
        return Observable<T>([source, n](Observer down) -> Subscription {
            if (!source || n == 0) return {};
            struct State {
                std::size_t left;
                Subscription upstream;
                bool finished = false;
            };
            auto state = std::make_shared<State>(State{n, {}});
            std::weak_ptr<State> weak = state;
            Subscription up = source([weak, down = std::move(down)](const T& v) {
                auto s = weak.lock();
                if (!s || s->finished) return;
                if (--s->left == 0) {
                    s->finished = true;
                    Observer keep = down;  // the upstream entry holding `down` dies below
                    s->upstream.Dispose();
                    keep(v);
                    return;
                }
                down(v);
            });
            // A property pushes its value during the subscribe call itself, maybe already the last one.
            if (state->finished)
                up.Dispose();
            else
                state->upstream = std::move(up);
            return Subscription([state] { state->upstream.Dispose(); });
        });
    }

    // (previous, current) for every value after the first: a sliding buffer of two.
    Observable<Pair<T>> Pairwise() const {
        SubscribeFn source = _subscribe;
        return Observable<Pair<T>>([source](std::function<void(const Pair<T>&)> down) -> Subscription {
            if (!source) return {};
            return source([prev = std::shared_ptr<T>(), down = std::move(down)](const T& v) mutable {
                if (prev) {
                    down(Pair<T>{*prev, v});
                    *prev = v;
                } else {
                    prev = std::make_shared<T>(v);
                }
            });
        });
    }

    // Lists of `count` values, a new list every `skip` values (Buffer(2, 1) slides by one).
    Observable<std::vector<T>> Buffer(std::size_t count, std::size_t skip) const {
        SubscribeFn source = _subscribe;
        return Observable<std::vector<T>>(
            [source, count, skip](std::function<void(const std::vector<T>&)> down) -> Subscription {
                if (!source || count == 0 || skip == 0) return {};
                return source([window = std::vector<T>(), seen = std::size_t{0}, count, skip,
                               down = std::move(down)](const T& v) mutable {
                    ++seen;
                    window.push_back(v);
                    if (window.size() == count) {
                        down(window);
                        const std::size_t drop = skip < window.size() ? skip : window.size();
                        window.erase(window.begin(), window.begin() + static_cast<std::ptrdiff_t>(drop));
                    }
                });
            });
    }

    // Every value `seconds` of game time later (in the delayed-call phase of the first frame at or
    // after that time). Ending the subscription drops the values still on their way.
    Observable<T> Delay(double seconds) const {
        SubscribeFn source = _subscribe;
        return Observable<T>([source, seconds](Observer down) -> Subscription {
            if (!source) return {};
            // Values on their way check this flag rather than being cancelled one by one; a call that
            // finds it gone does nothing.
            auto alive = std::make_shared<bool>(true);
            // One downstream for every delayed value: operators after Delay keep their state in it.
            auto target = std::make_shared<Observer>(std::move(down));
            Subscription up = source([alive, seconds, target](const T& v) {
                std::weak_ptr<bool> weak = alive;
                detail::CallAfterGameSeconds(seconds, [weak, target, v] {
                    auto a = weak.lock();
                    if (a && *a) (*target)(v);
                });
            });
            return Subscription([alive, up = std::make_shared<Subscription>(std::move(up))]() mutable {
                *alive = false;
                up->Dispose();
                alive.reset();
            });
        });
    }

    // The same pushes without their values.
    Observable<Unit> AsUnitObservable() const {
        return Select([](const T&) { return Unit{}; });
    }

private:
    SubscribeFn _subscribe;
};

}  // namespace engine::rx
