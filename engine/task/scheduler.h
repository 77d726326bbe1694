// Scheduler: runs the started tasks and the delayed calls of one engine. The engine drives it from
// its frame loop; components reach it through StartTask and Invoke. Main thread only.
// Lifetime: destroying the scheduler cancels every task and delayed call it holds.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/time.h"
#include "engine/task/task.h"

namespace engine::task {

class Scheduler {
public:
    // Reads frame times from `time`, which must outlive the scheduler (the engine's clock).
    explicit Scheduler(const engine::Time& time);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Starts a task now: it runs up to its first wait before this returns. `owner` is what the task
    // belongs to (a component); the scheduler itself never stops a task for its owner, the owner
    // stops its own (Component does that when destroyed or deactivated).
    TaskHandle Start(Task task, engine::Handle<engine::Object> owner = {});
    void Stop(std::uint32_t slot);
    // Cancels everything.
    void StopAll();
    std::size_t RunningCount() const { return _running; }
    // Real seconds from the start of the current frame until a wait or delayed call is next due
    // (0: next frame; engine::REST_FOREVER: none pending but joins on tasks that still run).
    double RestSeconds() const;

    // Delayed calls by name, owned by an object: Invoke("ShowNextBtn", 1.0, fn) runs fn once, in the
    // delayed-call phase of the first later frame at or after now + 1 s of game time. With
    // repeatSeconds > 0 it then runs again every repeatSeconds. A call whose owner is gone is dropped.
    void Invoke(engine::Handle<engine::Object> owner, std::string name, double delaySeconds,
                std::function<void()> fn, double repeatSeconds = 0);
    // Cancels the owner's pending calls of that name, or all of them when name is empty.
    void CancelInvoke(engine::Handle<engine::Object> owner, std::string_view name = {});
    bool IsInvoking(engine::Handle<engine::Object> owner, std::string_view name = {}) const;

    // An owner-less delayed call on game time (the rx Delay operator); returns an id for CancelCall.
    std::uint64_t CallAfter(double delaySeconds, std::function<void()> fn);
    void CancelCall(std::uint64_t id);

    // Frame phases, called by the engine in this order.
    void BeginFrame();        // frame start: waits for "the next frame" registered so far fall due
    void ResumeFrameWaits();  // after update: next-frame, timed and join waits that are over
    void RunDelayedCalls();   // after the waits
    void ResumeEndOfFrame();  // after render

    // Registration of waits, used by the awaitables.
    const engine::Time& Now() const { return _time; }
    void WaitNextFrame(Task::CoroutineHandle h);
    void WaitEndOfFrame(Task::CoroutineHandle h);
    void WaitGameSeconds(Task::CoroutineHandle h, double seconds);
    void WaitRealSeconds(Task::CoroutineHandle h, double seconds);
    void WaitJoin(Task::CoroutineHandle h, std::shared_ptr<TaskStatus> target);
    // Called by a started task's final suspend.
    void FinishRoot(std::uint32_t slot, std::exception_ptr error);

private:
    struct Slot {
        Task::CoroutineHandle root;
        std::shared_ptr<TaskStatus> status;
        engine::Handle<engine::Object> owner;
        std::uint32_t generation = 1;
        bool live = false;
        bool stopRequested = false;
    };
    struct Waiter {
        std::coroutine_handle<> h;
        std::uint32_t slot;
        std::uint32_t generation;
    };
    struct TimedWaiter {
        double due;
        std::uint64_t sequence;
        std::uint64_t frame;  // registered in this frame: never resumed in it
        Waiter waiter;
    };
    struct JoinWaiter {
        Waiter waiter;
        std::shared_ptr<TaskStatus> target;
    };
    struct DelayedCall {
        engine::Handle<engine::Object> owner;
        bool owned = false;
        std::string name;
        double due = 0;
        double repeat = 0;
        std::uint64_t id = 0;
        std::uint64_t frame = 0;
        std::function<void()> fn;
        bool cancelled = false;
    };

    Waiter MakeWaiter(Task::CoroutineHandle h) const;
    void Resume(const Waiter& w);
    void ResumeTimers(std::vector<TimedWaiter>& heap, double now);
    void Destroy(std::uint32_t slot, TaskState finalState);

    const engine::Time& _time;
    std::vector<Slot> _slots;
    std::vector<std::uint32_t> _freeSlots;
    std::size_t _running = 0;
    std::vector<std::uint32_t> _executing;  // slots being resumed, innermost last

    std::vector<Waiter> _nextFrame;  // registered this frame
    std::vector<Waiter> _dueNow;     // fall due in this frame's task phase
    std::vector<Waiter> _endOfFrame;
    std::vector<Waiter> _endOfFrameNow;
    std::vector<TimedWaiter> _gameTimers;  // heaps ordered by (due, sequence)
    std::vector<TimedWaiter> _realTimers;
    std::vector<JoinWaiter> _joins;
    std::vector<JoinWaiter> _joinsNow;
    std::uint64_t _sequence = 0;

    std::vector<DelayedCall> _calls;
    std::vector<std::pair<double, std::uint64_t>> _dueCalls;  // kept to spare an allocation a frame
    std::uint64_t _nextCallId = 1;
    bool _runningCalls = false;
};

}  // namespace engine::task
