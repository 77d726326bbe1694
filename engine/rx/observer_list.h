// The subscriber list behind Subject and ReactiveProperty. Subscribing or ending a subscription
// during a push is safe: a subscriber added during a push hears from the next push on, one ended
// during a push is not called again, even later in the same push. Internal to the rx module.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/rx/subscription.h"

namespace engine::rx::detail {

template <class T>
class ObserverList : public std::enable_shared_from_this<ObserverList<T>> {
public:
    using Observer = std::function<void(const T&)>;

    Subscription Add(Observer observer) {
        const std::uint64_t id = _nextId++;
        if (_emitting > 0)
            _added.push_back({id, std::move(observer)});
        else
            _entries.push_back({id, std::move(observer)});
        std::weak_ptr<ObserverList> weak = this->shared_from_this();
        return Subscription([weak = std::move(weak), id] {
            if (auto list = weak.lock()) list->Remove(id);
        });
    }

    void Emit(const T& value) {
        if (_entries.empty()) return;
        // A subscriber may destroy the owner of this list; keep the list alive to the end of the push.
        std::shared_ptr<ObserverList> keep = this->shared_from_this();
        ++_emitting;
        const std::size_t n = _entries.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (_entries[i].observer) _entries[i].observer(value);
        }
        if (--_emitting == 0) Settle();
    }

    bool IsEmpty() const { return Count() == 0; }
    std::size_t Count() const {
        std::size_t n = 0;
        for (const Entry& e : _entries) n += e.observer ? 1 : 0;
        for (const Entry& e : _added) n += e.observer ? 1 : 0;
        return n;
    }

private:
    struct Entry {
        std::uint64_t id;
        Observer observer;
    };

    void Remove(std::uint64_t id) {
        for (auto* list : {&_entries, &_added}) {
            for (std::size_t i = 0; i < list->size(); ++i) {
                Entry& e = (*list)[i];
                if (e.id != id) continue;
                if (_emitting > 0) {
                    // The vector is being walked; blank the entry (moving the callable out, since it may be
                    // the one running) and compact when the push is over.
                    Observer dead = std::move(e.observer);
                    e.observer = nullptr;
                    ++_removedDuringPush;
                    _graveyard.push_back(std::move(dead));
                } else {
                    list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
                }
                return;
            }
        }
    }

    void Settle() {
        if (_removedDuringPush > 0) {
            std::erase_if(_entries, [](const Entry& e) { return !e.observer; });
            std::erase_if(_added, [](const Entry& e) { return !e.observer; });
            _removedDuringPush = 0;
        }
        for (Entry& e : _added) _entries.push_back(std::move(e));
        _added.clear();
        _graveyard.clear();
    }

    std::vector<Entry> _entries;
    std::vector<Entry> _added;
    std::vector<Observer> _graveyard;  // callables ended mid-push, freed once the push is over
    std::uint64_t _nextId = 1;
    int _emitting = 0;
    std::size_t _removedDuringPush = 0;
};

// Observer from a callable taking the value or nothing.
template <class T, class F>
std::function<void(const T&)> MakeObserver(F&& f) {
    if constexpr (std::is_invocable_v<F&, const T&>) {
        return std::function<void(const T&)>(std::forward<F>(f));
    } else {
        static_assert(std::is_invocable_v<F&>, "Subscribe needs a callable taking the value or nothing");
        return [g = std::forward<F>(f)](const T&) mutable { g(); };
    }
}

}  // namespace engine::rx::detail
