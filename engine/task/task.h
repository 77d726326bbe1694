// Task: a frame-stepped task, written as a C++20 coroutine. It is lazy: nothing runs until a
// component starts it (Component::StartTask) or another task awaits it (`co_await Child()`).
// Started, it runs at once up to its first wait:
//   co_await NextFrame();          // the task phase of the next frame
//   co_await WaitSeconds(0.9);     // game time: the first frame at or after now + 0.9 s
//   co_await WaitSecondsRealtime(5); // the same on the real-time clock (watchdogs)
//   co_await EndOfFrame();         // after this frame's render
//   co_await Child();              // a nested task, to its end; its failure fails the awaiter
//   co_await otherHandle;          // a running task started elsewhere, to its end
// A started task ends done, failed (an exception left it; logged) or cancelled (stopped, or its
// component was destroyed or deactivated; its frame and everything it awaited is destroyed).
// Lifetime: a Task object owns its coroutine until it is started or awaited; a started task is owned
// by the scheduler and referred to by TaskHandle. Re-read handles after every co_await.
// Write tasks as member functions (Task Nudge();) or as lambdas that outlive them: a lambda's
// captures live in the lambda object, not in the task, so `StartTask([&]() -> Task {...}())` reads
// freed memory after its first wait. Parameters are copied into the task and are safe.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace engine::task {

class Scheduler;

enum class TaskState : unsigned char { Running, Done, Failed, Cancelled };

const char* ToString(TaskState state);

// What a TaskHandle sees of a started task; it outlives the task.
struct TaskStatus {
    TaskState state = TaskState::Running;
    std::string error;  // why it failed
    Scheduler* scheduler = nullptr;
    std::uint32_t slot = 0;
};

class [[nodiscard]] Task {
public:
    struct promise_type;
    using CoroutineHandle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(CoroutineHandle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        Scheduler* scheduler = nullptr;
        std::uint32_t rootSlot = 0;  // the started task this coroutine runs under
        std::uint32_t rootGeneration = 0;
        std::coroutine_handle<> continuation;  // the task awaiting this one, if nested
        std::exception_ptr error;

        Task get_return_object() noexcept { return Task(CoroutineHandle::from_promise(*this)); }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };

    // Awaiting a nested task: it runs under the awaiting task's slot and hands control back at its end.
    struct NestedAwaiter {
        CoroutineHandle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(CoroutineHandle parent) noexcept;
        void await_resume() const;
    };

    Task() = default;
    Task(Task&& other) noexcept : _h(std::exchange(other._h, {})) {}
    Task& operator=(Task&& other) noexcept;
    ~Task();

    // False for a default-made task or one already handed to the scheduler.
    bool IsValid() const { return static_cast<bool>(_h); }

    NestedAwaiter operator co_await() const& noexcept { return {_h}; }
    NestedAwaiter operator co_await() const&& noexcept { return {_h}; }

private:
    friend class Scheduler;
    explicit Task(CoroutineHandle h) : _h(h) {}
    CoroutineHandle Release() { return std::exchange(_h, {}); }
    CoroutineHandle _h;
};

// Refers to a started task; empty when default-made. Cheap to copy.
class TaskHandle {
public:
    TaskHandle() = default;
    explicit TaskHandle(std::shared_ptr<TaskStatus> status) : _status(std::move(status)) {}

    bool IsRunning() const { return _status && _status->state == TaskState::Running; }
    // Cancelled for an empty handle.
    TaskState State() const { return _status ? _status->state : TaskState::Cancelled; }
    // Why the task failed; empty otherwise.
    const std::string& Error() const;
    // Cancels the task if it still runs. A task may stop itself: it ends at its next wait.
    void Stop() const;
    bool IsEmpty() const { return !_status; }

    // Awaiting a started task: resumes in the task phase of the first frame after it ended.
    struct JoinAwaiter {
        std::shared_ptr<TaskStatus> status;
        bool await_ready() const noexcept { return !status || status->state != TaskState::Running; }
        void await_suspend(Task::CoroutineHandle h) const;
        void await_resume() const noexcept {}
    };
    JoinAwaiter operator co_await() const noexcept { return {_status}; }

private:
    std::shared_ptr<TaskStatus> _status;
};

// One frame: resumes in the task phase of the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::CoroutineHandle h) const;
    void await_resume() const noexcept {}
};

// After this frame's render (screen capture has read the frame by then). Awaited outside a frame,
// after the next frame's render.
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::CoroutineHandle h) const;
    void await_resume() const noexcept {}
};

// Game seconds: resumes in the task phase of the first later frame whose time is at or after the
// wait's end. Scaled by timeScale; 0 or less waits one frame.
struct WaitSeconds {
    double seconds;
    explicit WaitSeconds(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::CoroutineHandle h) const;
    void await_resume() const noexcept {}
};

// Like WaitSeconds on the real-time clock, which keeps running when game time is scaled or paused.
struct WaitSecondsRealtime {
    double seconds;
    explicit WaitSecondsRealtime(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::CoroutineHandle h) const;
    void await_resume() const noexcept {}
};

// A task that ends in the first task phase in which `condition` holds (checked once a frame).
Task WaitUntil(std::function<bool()> condition);

}  // namespace engine::task
