// Component: the base of everything that lives on a scene object. The object owns it; others hold
// a Handle. The engine calls the hooks, never you, and an override never calls the base:
//   OnAwake      once, when the object is first active in a loaded scene (parent before children)
//   OnEnable     on becoming enabled and active in the hierarchy (after OnAwake the first time)
//   OnStart      once, before the first OnUpdate, in the start phase of a frame
//   OnUpdate, OnFixedUpdate, OnLateUpdate   every frame / fixed step while enabled and active
//   OnDisable    on losing either
//   OnDestroy    when swept at the end of the frame (children before parent); only if awoken
//   OnApplicationPause(bool), OnApplicationFocus(bool)   when the app is paused or loses focus
//   OnParentChanged   after SetParent moved this object or one of its parents (awoken components only)
// Tasks started here are stopped when the component is destroyed or its object deactivated
// (disabling only the component leaves them running); delayed calls are dropped when it is destroyed.
// A component with a per-frame hook tells the engine when it next has work in it (RestSeconds), so
// that the window can skip the frames in which nothing would move.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/rx/subscription.h"
#include "engine/task/task.h"

namespace engine {

class SceneObject;
class Engine;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    // The object this component is on. Valid from the first hook on (not in the constructor).
    SceneObject& Owner() const { return *_owner; }
    Engine& GetEngine() const;
    Handle<Component> GetHandle() const { return Handle<Component>(this); }

    bool IsEnabled() const { return _enabled; }
    // Enables or disables the component (OnEnable/OnDisable follow when its object is active).
    void SetEnabled(bool enabled);
    // Enabled, and its object active in the hierarchy.
    bool IsActiveAndEnabled() const;
    // True once Destroy was called on it or its object; it still answers until the end of the frame.
    bool IsDestroyed() const;
    // Removes this component at the end of the frame.
    void Destroy();

    // Shortcuts to the owner's lookups.
    template <class T>
    T* GetComponent() const;

    // Starts a task owned by this component: it runs at once up to its first wait. Starting a task
    // on a component whose object is inactive or destroyed does nothing and logs a warning.
    task::TaskHandle StartTask(task::Task task);
    // Cancels every task this component started.
    void StopTasks();

    // Runs fn once after `seconds` of game time (0.9, 1.0 ...); the name is for CancelInvoke and
    // IsInvoking ("ShowNextBtn").
    void Invoke(std::string name, float seconds, std::function<void()> fn);
    // Runs fn after `seconds`, then every `repeatSeconds`.
    void InvokeRepeating(std::string name, float seconds, float repeatSeconds, std::function<void()> fn);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;
    bool IsInvoking() const;

    // Native messages addressed to this component's object by name and naming `method` reach
    // `handler` (see MessageQueue). A second handler for the same method replaces the first.
    void AddMessageHandler(std::string method, std::function<void(const std::string& text)> handler);
    // The handler for a method, or nullptr.
    const std::function<void(const std::string&)>* FindMessageHandler(std::string_view method) const;

    // Keeps a subscription until this component is destroyed.
    void AddSubscription(rx::Subscription subscription);

protected:
    // For bases such as the singletons, which must run at creation whatever the derived class
    // overrides: called once just before OnAwake. A base that overrides it marks it `final`, so a
    // derived class cannot replace it and skip the base's work. If it destroys the component or
    // its object, OnAwake and OnEnable are skipped (and so is OnDestroy).
    virtual void OnCreate() {}
    virtual void OnAwake() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    // The engine learns from these defaults being called which hooks a component leaves empty,
    // and calls those no more.
    virtual void OnUpdate() { _frameHooks &= ~HOOK_UPDATE; }
    virtual void OnFixedUpdate() { _frameHooks &= ~HOOK_FIXED_UPDATE; }
    virtual void OnLateUpdate() { _frameHooks &= ~HOOK_LATE_UPDATE; }
    // Real seconds from the start of the current frame until this component's per-frame hooks
    // next have work to do: 0 (the default) while they may change something every frame, more
    // for a timer (engine::RealSecondsUntil helps), engine::REST_FOREVER while they only wait
    // for input, a task or a call from elsewhere. Asked after a frame, only of a started, enabled
    // component that has such a hook. A frame after a rest may be long (its deltaTime the whole
    // rest) and its fixed steps are not all run, so a hook that rests must not count frames.
    virtual double RestSeconds() const { return 0; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnApplicationFocus(bool focused) { (void)focused; }
    virtual void OnParentChanged() {}

private:
    friend class SceneObject;
    friend class Engine;
    friend class Scene;

    // Hooks with their bookkeeping; safe to call when there is nothing to do.
    void RunEnable();
    void RunDisable(bool stopTasks);

    static constexpr std::uint8_t HOOK_UPDATE = 1, HOOK_FIXED_UPDATE = 2, HOOK_LATE_UPDATE = 4;

    SceneObject* _owner = nullptr;
    std::size_t _engineIndex = 0;  // position in the engine's component list
    std::size_t _hookedIndex = 0;  // and in its list of those with frame hooks
    std::uint8_t _frameHooks = HOOK_UPDATE | HOOK_FIXED_UPDATE | HOOK_LATE_UPDATE;  // not known empty
    bool _enabled = true;
    bool _awoken = false;         // OnAwake has run
    bool _enabledCalled = false;  // OnEnable ran and OnDisable has not since
    bool _started = false;
    bool _destroyed = false;      // marked for the sweep
    bool _skipLifecycle = false;  // destroyed from OnCreate: no hooks at all
    std::vector<task::TaskHandle> _tasks;
    std::vector<std::pair<std::string, std::function<void(const std::string&)>>> _messageHandlers;
    std::vector<rx::Subscription> _subscriptions;
};

}  // namespace engine
