// The frame loop and the lifecycle bookkeeping.
//
//   1. Lists     every component sits in one flat list in creation order, so a frame's update is a
//                walk over pointers, not over the tree; gone components leave a hole that the
//                sweep closes.
//   2. Waking    a component wakes (OnCreate, OnAwake, OnEnable) when its object is active in a
//                loaded scene: at once for AddComponent on a live object, after the builder for a
//                scene built by code, at activation for one loaded in the background.
//   3. Sweep     Destroy only queues; the sweep disables the whole marked tree, then calls OnDestroy
//                children before parents, then frees. Marks made by OnDestroy are swept in the
//                same pass.
//   4. Scenes    a load builds a fresh Scene from its builder; the switch unloads the active scene
//                (the survivors' scene stays) and wakes the new one.
#include "engine/core/engine.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "engine/core/log.h"

namespace engine {

const char* ToString(FramePhase phase) {
    switch (phase) {
        case FramePhase::Messages:
            return "Messages";
        case FramePhase::Input:
            return "Input";
        case FramePhase::FixedUpdate:
            return "FixedUpdate";
        case FramePhase::Start:
            return "Start";
        case FramePhase::Update:
            return "Update";
        case FramePhase::Tasks:
            return "Tasks";
        case FramePhase::LateUpdate:
            return "LateUpdate";
        case FramePhase::Render:
            return "Render";
        case FramePhase::EndOfFrame:
            return "EndOfFrame";
        case FramePhase::Sweep:
            return "Sweep";
        case FramePhase::SceneSwitch:
            return "SceneSwitch";
        case FramePhase::Flush:
            return "Flush";
    }
    return "?";
}

namespace {
// More fixed steps than this in one frame means the game fell far behind; drop the rest rather than
// spiral.
constexpr int MAX_FIXED_STEPS_PER_FRAME = 8;
}  // namespace

// Both scenes exist and count as loaded from the start, so objects can be created before any scene
// is loaded. A missing driver becomes a FixedStepDriver. A fixed step of zero or less becomes
// 0.02, because Step subtracts it from an accumulator and needs it positive.
Engine::Engine(EngineDef def)
    : _driver(def.driver ? std::move(def.driver) : std::make_unique<FixedStepDriver>()), _scheduler(_time) {
    _time.fixedDeltaTime = def.fixedDeltaTime > 0 ? def.fixedDeltaTime : 0.02f;
    _lockstep = def.lockstep;
    _activeOwned = std::make_unique<Scene>(*this, def.firstSceneName);
    _activeOwned->_loaded = true;
    _active = _activeOwned.get();
    _persistentOwned = std::make_unique<Scene>(*this, "DontDestroyOnLoad");
    _persistentOwned->_loaded = true;
    _persistent = _persistentOwned.get();
}

// Shutdown runs the disable and destroy hooks while the engine is still whole. The scenes are then
// released here rather than by member destruction, because a component's destructor calls back
// into the scheduler and the component list.
Engine::~Engine() {
    Shutdown();
    _loads.clear();
    _activeOwned.reset();
    _persistentOwned.reset();
}

// ---------------------------------------------------------------------------------------- frames

void Engine::Step() {
    // Runs one frame. Starts come after the fixed steps and before the updates, so a component's
    // first OnUpdate follows its OnStart, and its first OnFixedUpdate waits for a later frame.
    // What was destroyed during the frame is freed in the sweep, after rendering, and scenes
    // change after that.
    assert(!_inFrame && "Engine::Step called from inside a frame");
    if (_shutDown) return;
    _inFrame = true;

    const double dt = _driver->NextFrameSeconds();
    ++_time.frameCount;
    _time.unscaledDeltaTime = static_cast<float>(dt);
    _time.unscaledTime += dt;
    _time.deltaTime = static_cast<float>(dt * _time.timeScale);
    _time.time += dt * _time.timeScale;
    _time.realtimeSinceStartup = _driver->RealtimeSeconds();
    _scheduler.BeginFrame();

    _phase = FramePhase::Messages;
    DeliverMessages();
    RunSystems(FramePhase::Messages);

    _phase = FramePhase::Input;
    RunSystems(FramePhase::Input);

    _phase = FramePhase::FixedUpdate;
    _fixedAccumulator += _time.deltaTime;
    const double fixed = _time.fixedDeltaTime;
    int steps = 0;
    // What is left over carries to the next frame: a step of 0.02 and a frame of 0.05 give two
    // steps and keep 0.01. The 1e-7 lets a sum that rounding left just short of a step still count
    // as one.
    while (_fixedAccumulator + 1e-7 >= fixed) {
        _fixedAccumulator -= fixed;
        // With ten steps due, eight run and the ninth pass clears the accumulator, so no backlog
        // reaches the next frame.
        if (++steps > MAX_FIXED_STEPS_PER_FRAME) {
            _fixedAccumulator = 0;
            break;
        }
        WalkHooked(Component::HOOK_FIXED_UPDATE, &Component::OnFixedUpdate);
        RunSystems(FramePhase::FixedUpdate);
    }

    _phase = FramePhase::Start;
    RunStarts();
    RunSystems(FramePhase::Start);

    _phase = FramePhase::Update;
    WalkHooked(Component::HOOK_UPDATE, &Component::OnUpdate);
    RunSystems(FramePhase::Update);

    _phase = FramePhase::Tasks;
    _scheduler.ResumeFrameWaits();
    _scheduler.RunDelayedCalls();
    RunSystems(FramePhase::Tasks);

    _phase = FramePhase::LateUpdate;
    WalkHooked(Component::HOOK_LATE_UPDATE, &Component::OnLateUpdate);
    RunSystems(FramePhase::LateUpdate);

    _phase = FramePhase::Render;
    RunSystems(FramePhase::Render);

    _phase = FramePhase::EndOfFrame;
    RunSystems(FramePhase::EndOfFrame);
    _scheduler.ResumeEndOfFrame();

    _phase = FramePhase::Sweep;
    Sweep();
    RunSystems(FramePhase::Sweep);

    _phase = FramePhase::SceneSwitch;
    SwitchScenes();
    RunSystems(FramePhase::SceneSwitch);

    _phase = FramePhase::Flush;
    RunSystems(FramePhase::Flush);

    _inFrame = false;
}

namespace {
std::uint8_t LiveHooks(const Component* c, std::uint8_t frameHooks, bool started, bool enabled) {
    return c && started && enabled ? frameHooks : 0;
}
}  // namespace

// Rebuilds the short list of components that may have frame hooks. _hooked and _hookedLive run in
// parallel, and _hookedIndex points back into both. The order follows _components, so hooks run in
// creation order. Components with all their hook bits cleared are left out.
void Engine::RefreshHooked() const {
    if (!_hookedDirty) return;
    _hooked.clear();
    _hookedLive.clear();
    for (Component* c : _components) {
        if (!c || !c->_frameHooks) continue;
        c->_hookedIndex = _hooked.size();
        _hooked.push_back(c);
        _hookedLive.push_back(LiveHooks(c, c->_frameHooks, c->_started, c->_enabledCalled));
    }
    _hookedDirty = false;
}

// Refreshes one byte after a start, an enable or a disable, instead of rebuilding the list. The
// identity test is needed because _hookedIndex begins at 0 and can be out of date: a component not
// yet listed would otherwise overwrite slot 0.
void Engine::HooksChanged(const Component& c) {
    const std::size_t h = c._hookedIndex;
    if (h < _hooked.size() && _hooked[h] == &c)
        _hookedLive[h] = LiveHooks(&c, c._frameHooks, c._started, c._enabledCalled);
}

void Engine::WalkHooked(std::uint8_t hook, void (Component::*run)()) {
    RefreshHooked();
    // Components added during the walk start next frame; the count is taken once.
    const std::size_t n = _hooked.size();
    // Most of a screen's components have no such hook, or wait disabled: eight of them are
    // passed over at a time.
    const std::uint64_t anyOfEight = hook * 0x0101010101010101ULL;
    for (std::size_t i = 0; i < n; ++i) {
        // The mask repeats the hook bit in each of eight bytes: 2 becomes 0x0202020202020202, and
        // a zero AND means none of the eight has the hook. The loop's own ++i adds the eighth
        // step. With n = 20, entries 0 to 15 are tested in blocks and 16 to 19 singly.
        if (i % 8 == 0 && i + 8 <= n) {
            std::uint64_t eight;
            std::memcpy(&eight, _hookedLive.data() + i, sizeof eight);
            if (!(eight & anyOfEight)) {
                i += 7;
                continue;
            }
        }
        // The byte is read at each visit, not at the start: a component disabled or unregistered
        // earlier in this walk has it at 0 and is passed over.
        if (!(_hookedLive[i] & hook)) continue;
        Component* c = _hooked[i];
        (c->*run)();
        if (!(c->_frameHooks & hook)) {
            _hookedDirty = true;  // it was the empty default
            HooksChanged(*c);
        }
    }
}

void Engine::StepFrames(int frames) {
    for (int i = 0; i < frames; ++i) Step();
}

// Steps until game time has advanced by `seconds`, and calls Step at least once even for 0. The
// 1e-9 absorbs rounding so that it does not cost an extra frame. A timeScale of 0 ends the loop,
// as game time would stand still.
void Engine::StepSeconds(double seconds) {
    const double end = _time.time + seconds - 1e-9;
    do {
        Step();
    } while (_time.time < end && !_shutDown && _time.timeScale > 0);
}

// Gives the smallest answer among the scheduler, the rest checks and the components with live
// hooks, returning 0 as soon as something is busy. Queued starts, destroys, messages and a pending
// scene switch need a frame at once, so they are tested first.
double Engine::RestSeconds() const {
    if (_shutDown) return REST_FOREVER;
    if (!_startQueue.empty() || !_destroyObjects.empty() || !_destroyComponents.empty() ||
        !_pendingSyncLoad.empty() || !_messages.IsEmpty())
        return 0;
    for (const PendingLoad& load : _loads) {
        if (!load.scene || load.operation->allowSceneActivation) return 0;
    }
    double rest = _scheduler.RestSeconds();
    for (const RestCheck& check : _restChecks) {
        if (check.check) rest = std::min(rest, check.check());
        if (rest <= 0) return 0;
    }
    const auto asks = [this](std::size_t i) { return _hookedLive[i] != 0; };
    // A component whose only hook is the fixed step's has nothing to do before the next one
    // (and none comes while game time stands).
    const double untilFixedStep =
        RealSecondsUntil(_time, _time.time + (_time.fixedDeltaTime - _fixedAccumulator));
    // For a component with only the fixed hook the larger wait applies: with RestSeconds at its
    // default 0 and 0.01 real seconds to the next fixed step, the answer is 0.01 rather than 0.
    const auto restOf = [untilFixedStep](const Component* c) {
        const double r = c->RestSeconds();
        return c->_frameHooks == Component::HOOK_FIXED_UPDATE ? std::max(r, untilFixedStep) : r;
    };
    RefreshHooked();
    // What kept the last frame busy (a pulsing button) most likely keeps this one busy too.
    if (_lastBusy < _hooked.size() && asks(_lastBusy) && restOf(_hooked[_lastBusy]) <= 0) return 0;
    for (std::size_t i = 0; i < _hooked.size(); ++i) {
        if (!asks(i)) continue;
        rest = std::min(rest, restOf(_hooked[i]));
        if (rest <= 0) {
            _lastBusy = i;
            return 0;
        }
    }
    return rest;
}

Engine::SystemId Engine::AddRestCheck(std::function<double()> check) {
    const SystemId id = _nextSystemId++;
    _restChecks.push_back({id, std::move(check)});
    return id;
}

void Engine::SetWakeHandler(std::function<void()> wake) {
    std::lock_guard lock(_wakeMutex);
    _wake = std::move(wake);
}

// The handler runs under the mutex, so SetWakeHandler waits for a call in progress, and the old
// handler is not run after it returns.
void Engine::Wake() const {
    std::lock_guard lock(_wakeMutex);
    if (_wake) _wake();
}

Engine::SystemId Engine::AddSystem(FramePhase phase, std::function<void()> run) {
    const SystemId id = _nextSystemId++;
    _systems[static_cast<int>(phase)].push_back({id, std::move(run)});
    return id;
}

void Engine::RemoveSystem(SystemId id) {
    std::erase_if(_restChecks, [id](const RestCheck& c) { return c.id == id; });
    for (auto& list : _systems) {
        for (System& s : list) {
            if (s.id == id) s.run = nullptr;  // the list may be running; compacted after
        }
    }
}

void Engine::RunSystems(FramePhase phase) {
    std::vector<System>& list = _systems[static_cast<int>(phase)];
    if (list.empty()) return;
    bool holes = false;
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (list[i].run) {
            // A system may add systems; the vector may then move, so call through a copy-free index.
            std::function<void()>& run = list[i].run;
            run();
        }
        if (!list[i].run) holes = true;
    }
    if (holes) std::erase_if(list, [](const System& s) { return !s.run; });
}

// ---------------------------------------------------------------------------------------- lifecycle

void Engine::RegisterComponent(Component& component) {
    component._engineIndex = _components.size();
    _components.push_back(&component);
    _hookedDirty = true;
}

// Leaves a null instead of erasing, so the indexes of the other components and a walk under way
// stay valid. The live byte is zeroed with it, which keeps WalkHooked from following the null
// pointer.
void Engine::UnregisterComponent(Component& component) {
    const std::size_t i = component._engineIndex;
    if (i < _components.size() && _components[i] == &component) {
        _components[i] = nullptr;
        _componentsHoles = true;
    }
    const std::size_t h = component._hookedIndex;
    if (h < _hooked.size() && _hooked[h] == &component) {
        _hooked[h] = nullptr;
        _hookedLive[h] = 0;
    }
    _hookedDirty = true;
}

void Engine::CompactComponents() {
    // Only where no walk over the list is under way.
    if (!_componentsHoles) return;
    if (_inFrame && _phase != FramePhase::Sweep && _phase != FramePhase::SceneSwitch) return;
    std::size_t out = 0;
    for (std::size_t i = 0; i < _components.size(); ++i) {
        Component* c = _components[i];
        if (!c) continue;
        c->_engineIndex = out;
        _components[out++] = c;
    }
    _components.resize(out);
    _componentsHoles = false;
}

// Gives a component its first hooks, once. With an inactive owner or a held scene it just returns,
// and a later AwakeHierarchy can try again. If OnCreate destroys the component, _awoken stays
// false, which also keeps OnDestroy from running.
void Engine::WakeComponent(Component& c) {
    if (c._awoken || c._skipLifecycle) return;
    SceneObject& owner = *c._owner;
    if (!owner.IsActiveInHierarchy() || IsSceneHeld(owner.GetScene())) return;
    c.OnCreate();
    if (c.IsDestroyed()) {
        c._skipLifecycle = true;
        return;
    }
    // Set before OnAwake, so a SetEnabled call inside the hook takes effect and a nested wake does
    // nothing. RunEnable below then skips what that call has already done.
    c._awoken = true;
    c.OnAwake();
    c.RunEnable();
}

void Engine::QueueStart(Component& component) {
    _startQueue.emplace_back(&component);
}

void Engine::QueueDestroy(SceneObject& object) {
    _destroyObjects.emplace_back(&object);
}

void Engine::QueueDestroy(Component& component) {
    _destroyComponents.emplace_back(&component);
}

void Engine::RunStarts() {
    // OnStart may enable more components; they start in this same pass.
    for (std::size_t i = 0; i < _startQueue.size(); ++i) {
        Component* c = _startQueue[i].Get();
        // An entry may be stale: disabled since, destroyed, or queued twice by switching off and
        // on again. A component dropped for being disabled is queued again by its next RunEnable.
        if (!c || c->_started || !c->_enabledCalled || c->IsDestroyed()) continue;
        c->_started = true;
        HooksChanged(*c);
        c->OnStart();
    }
    _startQueue.clear();
}

// Wakes parents before children. Components are walked by index because a hook may add more; the
// children are copied, and the parent test passes over any that a hook has moved elsewhere.
void Engine::AwakeHierarchy(SceneObject& object) {
    if (!object.IsActiveInHierarchy() || object.IsDestroyed()) return;
    for (std::size_t i = 0; i < object._components.size(); ++i) WakeComponent(*object._components[i]);
    const std::vector<SceneObject*> children = object._children;
    for (SceneObject* child : children)
        if (child->_parent == &object) AwakeHierarchy(*child);
}

// First half of tearing down a tree: its components are marked and disabled before DestroyTree
// frees anything, so OnDisable can still reach the rest of the tree. The mark comes before the
// hook, so StartTask and RunEnable refuse from then on.
void Engine::DisableTree(SceneObject& object) {
    for (std::size_t i = 0; i < object._components.size(); ++i) {
        Component& c = *object._components[i];
        c._destroyed = true;
        c.RunDisable(true);
    }
    const std::vector<SceneObject*> children = object._children;  // OnDisable may re-parent
    for (SceneObject* child : children) DisableTree(*child);
}

// Each recursive call removes its object from the parent's _children, which is what ends the loop.
// The object is freed at the end, so the reference passed in must not be used after the call.
void Engine::DestroyTree(SceneObject& object) {
    // Children before parents, each child already detached when its parent's hooks run.
    while (!object._children.empty()) DestroyTree(*object._children.back());
    for (std::size_t i = object._components.size(); i-- > 0;) {
        Component& c = *object._components[i];
        c.StopTasks();
        _scheduler.CancelInvoke(Handle<Object>(&c));
        if (c._awoken && !c._skipLifecycle) c.OnDestroy();
    }
    if (object._parent) {
        std::erase(object._parent->_children, &object);
        object._parent->ChildrenChanged();
        object._parent = nullptr;
    } else {
        object._scene->RemoveRoot(object);
    }
    std::unique_ptr<SceneObject> owned = object._scene->Disown(object);
    owned.reset();
}

void Engine::DestroyObjectNow(SceneObject& object) {
    object._destroyed = true;
    DisableTree(object);
    DestroyTree(object);
}

void Engine::DestroyComponentNow(Component& c) {
    c.RunDisable(true);
    _scheduler.CancelInvoke(Handle<Object>(&c));
    if (c._awoken && !c._skipLifecycle) c.OnDestroy();
    SceneObject& owner = *c._owner;
    auto it = std::find_if(owner._components.begin(), owner._components.end(),
                           [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
    if (it != owner._components.end()) {
        // Ownership is moved out first, so the destructor runs when this block ends, after the
        // owner's list has been updated and ComponentsChanged has been called.
        std::unique_ptr<Component> owned = std::move(*it);
        owner._components.erase(it);
        owner.ComponentsChanged();
    }
}

// Takes both queues away before working, so a hook that destroys more fills fresh ones and the
// loop goes round again. Components go first; one whose object is marked too is left to
// DestroyObjectNow, so its OnDestroy runs once, in tree order.
void Engine::Sweep() {
    while (!_destroyObjects.empty() || !_destroyComponents.empty()) {
        std::vector<Handle<SceneObject>> objects = std::move(_destroyObjects);
        _destroyObjects.clear();
        std::vector<Handle<Component>> components = std::move(_destroyComponents);
        _destroyComponents.clear();
        for (const Handle<Component>& h : components) {
            Component* c = h.Get();
            if (c && !c->_owner->IsDestroyed()) DestroyComponentNow(*c);
        }
        for (const Handle<SceneObject>& h : objects) {
            SceneObject* o = h.Get();
            if (!o) continue;
            // Only the top of each marked tree: its children go with it.
            if (o->_parent && o->_parent->IsDestroyed()) continue;
            DestroyObjectNow(*o);
        }
    }
    CompactComponents();
}

// ---------------------------------------------------------------------------------------- scenes

void Engine::RegisterScene(std::string name, SceneBuilder builder) {
    for (auto& [n, b] : _builders) {
        if (n == name) {
            b = std::move(builder);
            return;
        }
    }
    _builders.emplace_back(std::move(name), std::move(builder));
}

bool Engine::HasScene(std::string_view name) const {
    return std::any_of(_builders.begin(), _builders.end(), [&](const auto& p) { return p.first == name; });
}

bool Engine::LoadScene(std::string_view name) {
    if (!HasScene(name)) {
        Log::Error(Format("scene: no scene named '{}' is registered", name));
        return false;
    }
    // Inside a frame the switch waits for SwitchScenes, as hooks of the current scene may still be
    // on the stack. A later call in the same frame replaces the name.
    if (_inFrame) {
        _pendingSyncLoad = std::string(name);
        return true;
    }
    ActivateScene(BuildScene(name, false));
    return true;
}

std::shared_ptr<SceneLoadOperation> Engine::LoadSceneAsync(std::string_view name) {
    if (!HasScene(name)) {
        Log::Error(Format("scene: no scene named '{}' is registered", name));
        return nullptr;
    }
    auto operation = std::make_shared<SceneLoadOperation>(std::string(name));
    _loads.push_back({operation, nullptr});
    return operation;
}

std::unique_ptr<Scene> Engine::BuildScene(std::string_view name, bool) {
    auto scene = std::make_unique<Scene>(*this, std::string(name));
    auto it =
        std::find_if(_builders.begin(), _builders.end(), [&](const auto& p) { return p.first == name; });
    SceneBuilder builder = it->second;  // a builder may register scenes
    Scene* previous = _building;
    // CreateObject puts new objects into _building while it is set, so what a builder creates
    // lands in the new scene. The earlier value is put back for a build nested inside another.
    _building = scene.get();
    builder(*scene);
    _building = previous;
    return scene;
}

void Engine::ActivateScene(std::unique_ptr<Scene> scene) {
    UnloadScene(*_active);
    _activeOwned = std::move(scene);
    _active = _activeOwned.get();
    _active->_loaded = true;
    const std::vector<SceneObject*> roots = _active->_roots;
    for (SceneObject* root : roots) AwakeHierarchy(*root);
}

// The roots are all marked and disabled before the first is destroyed, so OnDisable can still
// reach objects under other roots. A scene that was built but not activated goes the same way;
// components that did not wake get no OnDestroy.
void Engine::UnloadScene(Scene& scene) {
    const std::vector<SceneObject*> roots = scene._roots;
    for (SceneObject* root : roots) {
        root->_destroyed = true;
        for (SceneObject* child : root->_children) child->Destroy();
    }
    for (SceneObject* root : roots) DisableTree(*root);
    for (SceneObject* root : roots) DestroyTree(*root);
    // What was queued from those objects is gone with them.
    std::erase_if(_destroyObjects, [](const Handle<SceneObject>& h) { return !h.Get(); });
    scene._loaded = false;
    CompactComponents();
}

void Engine::SwitchScenes() {
    if (!_pendingSyncLoad.empty()) {
        // The name is taken out before the build, so a LoadScene from the new scene's hooks sets a
        // fresh one for the next frame.
        const std::string name = std::exchange(_pendingSyncLoad, {});
        ActivateScene(BuildScene(name, false));
        // A synchronous load replaces any background one still held.
        for (PendingLoad& load : _loads) {
            load.operation->_done = true;
            load.operation->_progress = 1;
        }
        _loads.clear();
        return;
    }
    // At most one background scene is activated per frame. Building comes after this loop, so a
    // scene built now is activated in the next frame at the earliest. The operation is copied and
    // the scene moved out before the erase, after which `load` no longer refers to this entry.
    for (std::size_t i = 0; i < _loads.size(); ++i) {
        PendingLoad& load = _loads[i];
        if (load.scene && load.operation->allowSceneActivation) {
            std::unique_ptr<Scene> scene = std::move(load.scene);
            std::shared_ptr<SceneLoadOperation> operation = load.operation;
            _loads.erase(_loads.begin() + static_cast<std::ptrdiff_t>(i));
            ActivateScene(std::move(scene));
            operation->_progress = 1;
            operation->_done = true;
            return;
        }
    }
    for (PendingLoad& load : _loads) {
        if (!load.scene) {
            load.scene = BuildScene(load.operation->SceneName(), true);
            load.operation->_progress = 0.9f;
        }
    }
}

// The root moves and takes its whole tree along. It is woken at the end because it may come from a
// scene still being built; components already awake are skipped.
void Engine::DontDestroyOnLoad(SceneObject& object) {
    SceneObject& root = object.Root();
    if (&root.GetScene() == _persistent) return;
    Scene& from = root.GetScene();
    from.RemoveRoot(root);
    root.MoveToScene(*_persistent);
    _persistent->AddRoot(root);
    AwakeHierarchy(root);
}

SceneObject& Engine::CreateObject(std::string name, SceneObject* parent) {
    Scene& target = _building ? *_building : *_active;
    return target.CreateObject(std::move(name), parent);
}

SceneObject* Engine::FindObject(std::string_view name, bool includeInactive) const {
    if (SceneObject* o = _active->FindObject(name, includeInactive)) return o;
    return _persistent->FindObject(name, includeInactive);
}

std::vector<Scene*> Engine::LoadedScenes() const {
    return {_active, _persistent};
}

// ---------------------------------------------------------------------------------------- application

void Engine::SetApplicationFocus(bool focused) {
    _windowFocused = focused;
    UpdateFocus();
}

void Engine::SetCoveredByOtherScreen(bool covered) {
    _covered = covered;
    UpdateFocus();
}

// The two sources are combined, and hooks run only when the result changes: a window that loses
// focus while it is covered tells nobody a second time.
void Engine::UpdateFocus() {
    const bool focused = _windowFocused && !_covered;
    if (_focused == focused) return;
    _focused = focused;
    // Outside a frame a hook may load a scene, which shrinks the list at once: check its size each time.
    const std::size_t n = _components.size();
    for (std::size_t i = 0; i < n && i < _components.size(); ++i) {
        Component* c = _components[i];
        if (c && c->_awoken && !c->_skipLifecycle && c->_owner->IsActiveInHierarchy())
            c->OnApplicationFocus(focused);
    }
    _focusChanged.OnNext(focused);
}

void Engine::SetApplicationPause(bool paused) {
    if (_paused == paused) return;
    _paused = paused;
    // Outside a frame a hook may load a scene, which shrinks the list at once: check its size each time.
    const std::size_t n = _components.size();
    for (std::size_t i = 0; i < n && i < _components.size(); ++i) {
        Component* c = _components[i];
        if (c && c->_awoken && !c->_skipLifecycle && c->_owner->IsActiveInHierarchy())
            c->OnApplicationPause(paused);
    }
    _pauseChanged.OnNext(paused);
}

// Listeners hear of quitting while the scenes still stand. The scheduler stops last, because
// tearing the scenes down still cancels calls through it.
void Engine::Shutdown() {
    if (_shutDown) return;
    _quitting.OnNext();
    _shutDown = true;
    for (PendingLoad& load : _loads) {
        if (load.scene) UnloadScene(*load.scene);
    }
    _loads.clear();
    UnloadScene(*_active);
    UnloadScene(*_persistent);
    _scheduler.StopAll();
}

// ---------------------------------------------------------------------------------------- messages

void Engine::DeliverMessages() {
    _messages.TakeAll(_delivering);
    for (const NativeMessage& m : _delivering) {
        SceneObject* object = FindObject(m.objectName);
        if (!object) {
            Log::Warn(Format("message: no scene object '{}' for '{}'; dropped", m.objectName, m.method));
            continue;
        }
        Handle<SceneObject> target(object);
        bool handled = false;
        // The handle shows when a handler has freed the object, and it is asked before `object` is
        // touched again. The loop goes on after a match, so several components with a handler for
        // the method each get the message.
        for (std::size_t i = 0; target.Get() && i < object->_components.size(); ++i) {
            Component& c = *object->_components[i];
            if (c.IsDestroyed()) continue;
            if (const auto* handler = c.FindMessageHandler(m.method)) {
                const auto call = *handler;  // the handler may replace itself
                handled = true;
                call(m.text);
            }
        }
        if (!handled)
            Log::Warn(Format("message: '{}' has no handler for '{}'; dropped", m.objectName, m.method));
    }
    _delivering.clear();
}

// The start is the time stamped on the current frame, while the returned function reads the driver
// live, so its value can advance within a frame. It holds the engine by reference and must not
// outlive it.
std::function<double()> RealtimeElapsedSource(const Engine& engine) {
    const double start = engine.GetTime().realtimeSinceStartup;
    return [&engine, start] { return engine.Driver().RealtimeSeconds() - start; };
}

}  // namespace engine
