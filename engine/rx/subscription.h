// Subscription: the receipt of a Subscribe call. It ends (the callback is never called again) when
// it is disposed, destroyed or overwritten, so keep it as a member of whoever the callback refers
// to; or hand it to a component or scene object with AddTo, which ends it when that one is
// destroyed. Ending it during a callback is safe. It may outlive the stream it came from.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine {
class Component;
class SceneObject;
}  // namespace engine

namespace engine::rx {

class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> dispose) : _dispose(std::move(dispose)) {}
    Subscription(Subscription&& other) noexcept : _dispose(std::exchange(other._dispose, {})) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Dispose();
            _dispose = std::exchange(other._dispose, {});
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Dispose(); }

    void Dispose() {
        if (auto dispose = std::exchange(_dispose, {})) dispose();
    }
    // True until disposed (a subscription to a stream that has since died still counts).
    bool IsActive() const { return static_cast<bool>(_dispose); }

    // Ties the subscription to the life of a component or a scene object.
    void AddTo(engine::Component& owner) &&;
    void AddTo(engine::SceneObject& owner) &&;

private:
    std::function<void()> _dispose;
};

// Holds any number of subscriptions and ends them together.
class CompositeSubscription {
public:
    void Add(Subscription s) { _items.push_back(std::move(s)); }
    void Clear() {
        std::vector<Subscription> items = std::move(_items);
        _items.clear();
    }
    std::size_t Count() const { return _items.size(); }

private:
    std::vector<Subscription> _items;
};

}  // namespace engine::rx
