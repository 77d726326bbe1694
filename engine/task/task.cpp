// How a started task runs. The scheduler owns the root coroutine of each started task in a slot
// (slot + generation, like handles). A nested task runs under its root's slot: awaiting it
// transfers control straight into it, and its final suspend transfers straight back, so a chain of
// nested tasks costs nothing per frame beyond the innermost wait. The awaited Task object lives in
// the awaiting coroutine's frame, so destroying the root (cancel) destroys the whole chain.
// Waits record (slot, generation): a wait whose task was cancelled meanwhile is skipped.
#include "engine/task/task.h"

#include <cassert>

#include "engine/task/scheduler.h"

namespace engine::task {

const char* ToString(TaskState state) {
    switch (state) {
        case TaskState::Running:
            return "running";
        case TaskState::Done:
            return "done";
        case TaskState::Failed:
            return "failed";
        case TaskState::Cancelled:
            return "cancelled";
    }
    return "?";
}

Task& Task::operator=(Task&& other) noexcept {
    if (this != &other) {
        if (_h) _h.destroy();
        _h = std::exchange(other._h, {});
    }
    return *this;
}

Task::~Task() {
    if (_h) _h.destroy();
}

std::coroutine_handle<> Task::FinalAwaiter::await_suspend(CoroutineHandle h) noexcept {
    promise_type& p = h.promise();
    if (p.continuation) return p.continuation;
    // A root: the scheduler destroys this frame, which is allowed now that it is suspended.
    if (p.scheduler) p.scheduler->FinishRoot(p.rootSlot, p.error);
    return std::noop_coroutine();
}

std::coroutine_handle<> Task::NestedAwaiter::await_suspend(CoroutineHandle parent) noexcept {
    promise_type& c = child.promise();
    const promise_type& p = parent.promise();
    c.scheduler = p.scheduler;
    c.rootSlot = p.rootSlot;
    c.rootGeneration = p.rootGeneration;
    c.continuation = parent;
    return child;
}

void Task::NestedAwaiter::await_resume() const {
    if (child && child.promise().error) std::rethrow_exception(child.promise().error);
}

const std::string& TaskHandle::Error() const {
    static const std::string none;
    return _status ? _status->error : none;
}

void TaskHandle::Stop() const {
    if (_status && _status->state == TaskState::Running && _status->scheduler)
        _status->scheduler->Stop(_status->slot);
}

namespace {
Scheduler& SchedulerOf(Task::CoroutineHandle h) {
    assert(h.promise().scheduler && "a wait was awaited outside a started task: start it with StartTask");
    return *h.promise().scheduler;
}
}  // namespace

void TaskHandle::JoinAwaiter::await_suspend(Task::CoroutineHandle h) const {
    SchedulerOf(h).WaitJoin(h, status);
}
void NextFrame::await_suspend(Task::CoroutineHandle h) const {
    SchedulerOf(h).WaitNextFrame(h);
}
void EndOfFrame::await_suspend(Task::CoroutineHandle h) const {
    SchedulerOf(h).WaitEndOfFrame(h);
}
void WaitSeconds::await_suspend(Task::CoroutineHandle h) const {
    SchedulerOf(h).WaitGameSeconds(h, seconds);
}
void WaitSecondsRealtime::await_suspend(Task::CoroutineHandle h) const {
    SchedulerOf(h).WaitRealSeconds(h, seconds);
}

Task WaitUntil(std::function<bool()> condition) {
    while (!condition()) co_await NextFrame();
}

}  // namespace engine::task
