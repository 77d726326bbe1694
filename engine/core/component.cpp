/*
 * Carries a component through enabling, disabling and destruction, and ties its tasks, delayed
 * calls and message handlers to that life. RunEnable and RunDisable keep one flag between them, so
 * no second OnEnable comes before an OnDisable, and they tell the engine when it changes. Destroy
 * marks and queues; the engine's sweep frees the component later. Delayed calls are keyed by a
 * handle to the component, which lets the destructor cancel them.
 */
#include "engine/core/component.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"

namespace engine {

Component::~Component() {
    // Normally the sweep has done all this; an object torn down with its scene arrives here directly.
    for (const task::TaskHandle& t : _tasks) t.Stop();
    if (_owner) {
        Engine& engine = _owner->GetEngine();
        engine.Scheduler().CancelInvoke(Handle<Object>(this));
        engine.UnregisterComponent(*this);
    }
}

Engine& Component::GetEngine() const {
    return _owner->GetEngine();
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    if (enabled)
        RunEnable();
    else
        RunDisable(false);
}

bool Component::IsActiveAndEnabled() const {
    return _enabled && _owner && _owner->IsActiveInHierarchy();
}

bool Component::IsDestroyed() const {
    return _destroyed || (_owner && _owner->IsDestroyed());
}

// The flag is set before queueing, so a second call returns early and the component is queued
// once. The hooks run later, in the sweep.
void Component::Destroy() {
    if (_destroyed) return;
    _destroyed = true;
    GetEngine().QueueDestroy(*this);
}

// Does nothing unless every condition holds. The flag goes up before OnEnable, so a
// SetEnabled(false) inside that hook finds it set and runs OnDisable. A component disabled before
// its start is queued again here on the next enable.
void Component::RunEnable() {
    if (_enabledCalled || !_awoken || _skipLifecycle || !_enabled || !_owner->IsActiveInHierarchy()) return;
    if (IsDestroyed()) return;
    _enabledCalled = true;
    GetEngine().HooksChanged(*this);
    OnEnable();
    if (!_started) GetEngine().QueueStart(*this);
}

void Component::RunDisable(bool stopTasks) {
    // This comes before the early return, because a component that is already disabled may still
    // have tasks running.
    if (stopTasks) StopTasks();
    if (!_enabledCalled) return;
    _enabledCalled = false;
    GetEngine().HooksChanged(*this);
    OnDisable();
}

task::TaskHandle Component::StartTask(task::Task task) {
    if (!_owner || !_owner->IsActiveInHierarchy() || IsDestroyed()) {
        Log::Warn(Format("task: cannot start a task on '{}': the object is inactive or destroyed",
                         _owner ? _owner->Name() : std::string("(no object)")));
        return {};
    }
    // Finished handles are dropped only once eight have gathered, which stops short tasks from
    // piling up without a scan on each start.
    if (_tasks.size() >= 8) std::erase_if(_tasks, [](const task::TaskHandle& t) { return !t.IsRunning(); });
    task::TaskHandle handle = GetEngine().Scheduler().Start(std::move(task), Handle<Object>(this));
    if (handle.IsRunning()) _tasks.push_back(handle);
    return handle;
}

void Component::StopTasks() {
    if (_tasks.empty()) return;
    // The list is moved out first, so the loop does not walk _tasks itself if stopping a task
    // changes it.
    std::vector<task::TaskHandle> tasks = std::move(_tasks);
    _tasks.clear();
    for (const task::TaskHandle& t : tasks) t.Stop();
    // A task that stopped itself ends at its next wait; keep watching it until then.
    for (const task::TaskHandle& t : tasks)
        if (t.IsRunning()) _tasks.push_back(t);
}

void Component::Invoke(std::string name, float seconds, std::function<void()> fn) {
    GetEngine().Scheduler().Invoke(Handle<Object>(this), std::move(name), seconds, std::move(fn));
}

void Component::InvokeRepeating(std::string name, float seconds, float repeatSeconds,
                                std::function<void()> fn) {
    GetEngine().Scheduler().Invoke(Handle<Object>(this), std::move(name), seconds, std::move(fn),
                                   repeatSeconds > 0 ? repeatSeconds : 0);
}

void Component::CancelInvoke(std::string_view name) {
    if (name.empty()) return;  // an empty name would cancel everything; that is CancelInvoke()
    GetEngine().Scheduler().CancelInvoke(Handle<Object>(this), name);
}

void Component::CancelInvoke() {
    GetEngine().Scheduler().CancelInvoke(Handle<Object>(this));
}

bool Component::IsInvoking(std::string_view name) const {
    if (name.empty()) return false;
    return GetEngine().Scheduler().IsInvoking(Handle<Object>(this), name);
}

bool Component::IsInvoking() const {
    return GetEngine().Scheduler().IsInvoking(Handle<Object>(this));
}

void Component::AddMessageHandler(std::string method, std::function<void(const std::string&)> handler) {
    for (auto& [m, h] : _messageHandlers) {
        if (m == method) {
            h = std::move(handler);
            return;
        }
    }
    _messageHandlers.emplace_back(std::move(method), std::move(handler));
}

// The pointer leads into _messageHandlers and holds until a handler is added. An empty function
// counts as no handler, so registering one turns a method off.
const std::function<void(const std::string&)>* Component::FindMessageHandler(std::string_view method) const {
    for (const auto& [m, h] : _messageHandlers)
        if (m == method && h) return &h;
    return nullptr;
}

void Component::AddSubscription(rx::Subscription subscription) {
    _subscriptions.push_back(std::move(subscription));
}

}  // namespace engine
