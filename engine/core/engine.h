// Engine: the scenes, the frame loop, time, tasks and the native message queue of one run. The app
// installs one as Service<Engine> at start (tests make their own), then calls Step() once a frame.
// Main thread only, except MessageQueue::Post.
//
// One frame, in this order (FramePhase names where other modules plug in with AddSystem):
//   Messages    queued native messages, then systems (finished downloads)
//   Input       systems (pointer input through the event system)
//   FixedUpdate OnFixedUpdate of every component, once per fixed step due, then systems
//   Start       OnStart of components that have not started
//   Update      OnUpdate, then systems
//   Tasks       tasks whose wait is over, then delayed calls, then systems (tweens)
//   LateUpdate  OnLateUpdate, then systems
//   Render      systems
//   EndOfFrame  systems (screen capture), then tasks waiting for the end of the frame
//   Sweep       destroy what was marked, then systems
//   SceneSwitch a scene load that may activate, then systems
//   Flush       systems (dirty preferences)
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/message_queue.h"
#include "engine/core/scene.h"
#include "engine/core/scene_load_operation.h"
#include "engine/core/scene_object.h"
#include "engine/core/service.h"
#include "engine/core/time.h"
#include "engine/rx/observable.h"
#include "engine/rx/subject.h"
#include "engine/task/scheduler.h"

namespace engine {

enum class FramePhase {
    Messages,
    Input,
    FixedUpdate,
    Start,
    Update,
    Tasks,
    LateUpdate,
    Render,
    EndOfFrame,
    Sweep,
    SceneSwitch,
    Flush,
};
inline constexpr int FRAME_PHASE_COUNT = static_cast<int>(FramePhase::Flush) + 1;
const char* ToString(FramePhase phase);

// Creation parameters of an engine.
struct EngineDef {
    std::unique_ptr<TimeDriver> driver = nullptr;  // fixed 1/60 s steps when empty
    float fixedDeltaTime = 0.02f;                  // seconds per fixed step
    std::string firstSceneName = "Main";           // the empty scene the engine starts with
    // A recorded session or its replay: work that would land in whichever frame a worker finishes
    // it (downloads) lands in a fixed frame instead, waited for if need be.
    bool lockstep = false;
};

class Engine {
public:
    using SceneBuilder = std::function<void(Scene&)>;
    using SystemId = std::uint64_t;

    explicit Engine(EngineDef def = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // --- frames
    // Runs one frame.
    void Step();
    void StepFrames(int frames);
    // Runs frames until `seconds` of game time have passed (at least one frame).
    void StepSeconds(double seconds);
    bool IsInFrame() const { return _inFrame; }
    // The phase being run, meaningful only inside a frame.
    FramePhase CurrentPhase() const { return _phase; }

    // A function run once a frame at `phase`, after the engine's own work of that phase (before it
    // for EndOfFrame, so that end-of-frame waits see what the systems did). Systems of one phase run
    // in the order they were added.
    SystemId AddSystem(FramePhase phase, std::function<void()> run);
    // Removes a system or a rest check.
    void RemoveSystem(SystemId id);

    // --- rests
    // Asked between frames: real seconds from the start of the last frame until the next frame
    // has anything to do (0: the next frame; REST_FOREVER: nothing until input or Wake). It counts
    // tasks and delayed calls, components with per-frame hooks (Component::RestSeconds), starts,
    // destroys and scene loads pending, queued messages, and the rest checks that systems added.
    // A window may skip the frames in between and sleep; the frames it runs see the same game time.
    double RestSeconds() const;
    // A system's say in RestSeconds (a tween system with tweens playing answers 0).
    SystemId AddRestCheck(std::function<double()> check);
    // Whoever sleeps on RestSeconds sets this: a call that ends the sleep early. Any thread may
    // call Wake (a worker whose result the main thread must deliver).
    void SetWakeHandler(std::function<void()> wake);
    void Wake() const;

    // --- time
    const Time& GetTime() const { return _time; }
    TimeDriver& Driver() const { return *_driver; }
    bool IsLockstep() const { return _lockstep; }
    void SetTimeScale(float scale) { _time.timeScale = scale; }
    task::Scheduler& Scheduler() { return _scheduler; }

    // --- scenes
    // Registers a scene by name; LoadScene builds it with `builder`.
    void RegisterScene(std::string name, SceneBuilder builder);
    bool HasScene(std::string_view name) const;
    // Replaces the loaded scenes with a new build of `name` (the survivors' scene stays). Outside a
    // frame it happens at once; inside one, at this frame's scene switch. False for an unknown name.
    bool LoadScene(std::string_view name);
    // Starts building `name` in the background; nullptr (and an error line) for an unknown name.
    std::shared_ptr<SceneLoadOperation> LoadSceneAsync(std::string_view name);
    Scene& ActiveScene() const { return *_active; }
    // The scene of objects that survive scene loads.
    Scene& PersistentScene() const { return *_persistent; }
    // Moves the object's root to the survivors' scene.
    void DontDestroyOnLoad(SceneObject& object);

    // Creates an object in the active scene (or under `parent`).
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);

    // --- finding across loaded scenes (active objects only, unless asked; marked ones never)
    SceneObject* FindObject(std::string_view name, bool includeInactive = false) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        std::vector<T*> found = FindObjectsOfType<T>(includeInactive);
        return found.empty() ? nullptr : found.front();
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Scene* scene : LoadedScenes()) scene->CollectComponents<T>(out, includeInactive);
        return out;
    }
    // The active scene first, then the survivors' scene.
    std::vector<Scene*> LoadedScenes() const;

    // --- the application
    // The shell calls these when the window loses or gains focus, or the app is paused (a tool may
    // call them to simulate the player leaving). Components hear it at once, then the streams push.
    void SetApplicationFocus(bool focused);
    void SetApplicationPause(bool paused);
    // Another screen of the platform lies over the app and holds the focus while it is up (on a
    // phone an ad's own screen does; the desktop's stand-ins say so here). The app has the focus
    // when its window has it and nothing covers it; components hear each change of that.
    void SetCoveredByOtherScreen(bool covered);
    bool IsCoveredByOtherScreen() const { return _covered; }
    bool HasFocus() const { return _focused; }
    bool IsPaused() const { return _paused; }
    // Whether the frames reach a screen: false while the window is minimised or hidden. What only
    // changes the looks of things (an animation's pose, particles) rests meanwhile, and catches up
    // in the first frame shown again; the game's logic and its timers run on as before.
    void SetShown(bool shown) { _shown = shown; }
    bool IsShown() const { return _shown; }
    rx::Observable<bool> FocusChanged() const { return _focusChanged.AsObservable(); }
    rx::Observable<bool> PauseChanged() const { return _pauseChanged.AsObservable(); }
    // Pushed once by Shutdown, before the scenes go (flush what must survive the run).
    rx::Observable<rx::Unit> Quitting() const { return _quitting.AsObservable(); }
    // Ends the run: pushes Quitting, destroys every scene object, cancels tasks. Also done by the
    // destructor.
    void Shutdown();

    // --- native messages
    MessageQueue& Messages() { return _messages; }

    // Internal: called by objects and components as their state changes.
    void RegisterComponent(Component& component);
    void UnregisterComponent(Component& component);
    void WakeComponent(Component& component);
    void QueueStart(Component& component);
    // A component's started or enabled state changed: what the frame's walks read of it.
    void HooksChanged(const Component& component);
    void QueueDestroy(SceneObject& object);
    void QueueDestroy(Component& component);
    bool IsSceneHeld(const Scene& scene) const { return !scene.IsLoaded(); }

private:
    void UpdateFocus();
    struct System {
        SystemId id;
        std::function<void()> run;
    };
    struct PendingLoad {
        std::shared_ptr<SceneLoadOperation> operation;
        std::unique_ptr<Scene> scene;  // built, held
    };

    void RunSystems(FramePhase phase);
    void RefreshHooked() const;
    void WalkHooked(std::uint8_t hook, void (Component::*run)());
    void DeliverMessages();
    void RunStarts();
    void Sweep();
    void SwitchScenes();
    std::unique_ptr<Scene> BuildScene(std::string_view name, bool held);
    void ActivateScene(std::unique_ptr<Scene> scene);
    void UnloadScene(Scene& scene);
    void AwakeHierarchy(SceneObject& object);
    void DestroyObjectNow(SceneObject& object);
    void DisableTree(SceneObject& object);
    void DestroyTree(SceneObject& object);
    void DestroyComponentNow(Component& component);
    void CompactComponents();

    std::unique_ptr<TimeDriver> _driver;
    bool _lockstep = false;
    Time _time;
    double _fixedAccumulator = 0;
    task::Scheduler _scheduler;
    MessageQueue _messages;
    std::vector<NativeMessage> _delivering;

    std::vector<std::pair<std::string, SceneBuilder>> _builders;
    std::unique_ptr<Scene> _activeOwned;
    std::unique_ptr<Scene> _persistentOwned;
    Scene* _active = nullptr;
    Scene* _persistent = nullptr;
    Scene* _building = nullptr;  // the scene a builder is filling: its components wait for activation
    std::vector<PendingLoad> _loads;
    std::string _pendingSyncLoad;

    std::vector<Component*> _components;  // every live component, in creation order; nullptr once gone
    bool _componentsHoles = false;
    // The components whose frame hooks are not known to be empty, in creation order: the frame's
    // walks need not touch the rest. Rebuilt from _components before a walk once that changed.
    mutable std::vector<Component*> _hooked;
    // Beside each of them, the hooks it runs now: none before it started or while it is disabled.
    // Kept at every change of those flags, so that a walk reads a byte for each and touches only
    // the few that run (most sit disabled on hidden screens).
    mutable std::vector<std::uint8_t> _hookedLive;
    mutable bool _hookedDirty = true;
    std::vector<Handle<Component>> _startQueue;
    std::vector<Handle<SceneObject>> _destroyObjects;
    std::vector<Handle<Component>> _destroyComponents;
    std::vector<System> _systems[FRAME_PHASE_COUNT];
    SystemId _nextSystemId = 1;
    struct RestCheck {
        SystemId id;
        std::function<double()> check;
    };
    std::vector<RestCheck> _restChecks;
    mutable std::size_t _lastBusy = 0;  // index in _hooked
    mutable std::mutex _wakeMutex;
    std::function<void()> _wake;

    FramePhase _phase = FramePhase::Messages;
    bool _inFrame = false;
    bool _shutDown = false;
    bool _focused = true;        // _windowFocused and not _covered
    bool _windowFocused = true;  // what the shell (or a tool) last said
    bool _covered = false;
    bool _paused = false;
    bool _shown = true;
    rx::Subject<bool> _focusChanged;
    rx::Subject<bool> _pauseChanged;
    rx::Subject<rx::Unit> _quitting;
};

// Shortcuts to the installed engine (Service<Engine>).
inline Engine& GetEngine() {
    return Service<Engine>::Get();
}
inline const Time& GetTime() {
    return Service<Engine>::Get().GetTime();
}
inline SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr) {
    return Service<Engine>::Get().CreateObject(std::move(name), parent);
}
inline SceneObject* FindObject(std::string_view name) {
    return Service<Engine>::Get().FindObject(name);
}
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    return Service<Engine>::Get().FindObjectOfType<T>(includeInactive);
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return Service<Engine>::Get().FindObjectsOfType<T>(includeInactive);
}
inline void DontDestroyOnLoad(SceneObject& object) {
    Service<Engine>::Get().DontDestroyOnLoad(object);
}

// Elapsed seconds for a WallClock that runs with this engine's real-time clock (so that stepping
// the time driver moves the wall clock too). The engine must outlive the clock.
std::function<double()> RealtimeElapsedSource(const Engine& engine);

}  // namespace engine
