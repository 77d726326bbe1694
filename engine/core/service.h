// Service<T>: the one door to what the game's design makes global (the preferences store, the
// clock, the audio device ...). The app installs each service at start; tests install their own.
// Besides these slots the tree keeps only process-wide tables that every run shares and no test
// needs to replace: the handle table (object.cpp), the component registry (component_registry.cpp),
// the log's state (log.cpp), the template fields (object_template.cpp), the texture serials
// (texture.cpp); and the game's singletons, which the game's design makes global by name
// (game/common: the cached instance of each SceneSingleton, KorvoSingleton, KVSingleton and
// SingletonField). Anything else is passed in.
#pragma once

#include <cassert>
#include <memory>
#include <utility>

namespace engine {

template <class T>
class Service {
public:
    // Installs instance, replacing (and destroying) any earlier one.
    static T& Install(std::unique_ptr<T> instance) {
        assert(instance && "Service::Install needs an instance");
        Slot() = std::move(instance);
        return *Slot();
    }
    template <class Impl = T, class... Args>
    static Impl& Emplace(Args&&... args) {
        auto owned = std::make_unique<Impl>(std::forward<Args>(args)...);
        Impl& ref = *owned;
        Slot() = std::move(owned);
        return ref;
    }
    // The installed instance; installing one first is the app's (or the test's) job.
    static T& Get() {
        assert(Slot() && "Service::Get before Install: install the service at start (or in the test)");
        return *Slot();
    }
    static T* TryGet() { return Slot().get(); }
    static bool IsInstalled() { return Slot() != nullptr; }
    static void Uninstall() { Slot().reset(); }
    // Hands the installed instance (or nullptr) to the caller, leaving the service empty.
    static std::unique_ptr<T> Release() { return std::move(Slot()); }

private:
    static std::unique_ptr<T>& Slot() {
        static std::unique_ptr<T> slot;
        return slot;
    }
};

// Installs a service for the lifetime of a scope (tests), putting back what was there before.
template <class T>
class ScopedService {
public:
    explicit ScopedService(std::unique_ptr<T> instance)
        : _instance(instance.get()), _previous(Service<T>::Release()) {
        Service<T>::Install(std::move(instance));
    }
    ~ScopedService() {
        Service<T>::Uninstall();
        if (_previous) Service<T>::Install(std::move(_previous));
    }
    ScopedService(const ScopedService&) = delete;
    ScopedService& operator=(const ScopedService&) = delete;
    T& operator*() const { return *_instance; }
    T* operator->() const { return _instance; }

private:
    T* _instance;
    std::unique_ptr<T> _previous;
};

}  // namespace engine
