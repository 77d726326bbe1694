// The scheduler's lists, one per kind of wait. Next-frame waits use two vectors swapped at the
// start of a frame, so a task that waits again while being resumed lands in the next frame and the
// steady state allocates nothing. Timed waits sit in binary heaps ordered by (due, sequence); a
// wait never ends in the frame that registered it, so WaitSeconds(0) means "next frame".
// Delayed calls are few: a plain vector, scanned once a frame.
#include "engine/task/scheduler.h"

#include <algorithm>
#include <cassert>

#include "engine/core/log.h"

namespace engine::task {
namespace {

// Frame times are sums of 1/60 s steps; without a little slack a wait of exactly N frames would
// sometimes end one frame late.
constexpr double TIME_SLACK = 1e-6;

template <class W>
bool Later(const W& a, const W& b) {
    return a.due != b.due ? a.due > b.due : a.sequence > b.sequence;
}

}  // namespace

Scheduler::Scheduler(const engine::Time& time) : _time(time) {
    _slots.emplace_back();  // slot 0 is never used
}

Scheduler::~Scheduler() {
    StopAll();
}

TaskHandle Scheduler::Start(Task task, engine::Handle<engine::Object> owner) {
    Task::CoroutineHandle root = task.Release();
    if (!root) return {};
    std::uint32_t slot;
    if (_freeSlots.empty()) {
        _slots.emplace_back();
        slot = static_cast<std::uint32_t>(_slots.size() - 1);
    } else {
        slot = _freeSlots.back();
        _freeSlots.pop_back();
    }
    Slot& s = _slots[slot];
    s.root = root;
    s.owner = owner;
    s.live = true;
    s.stopRequested = false;
    s.status = std::make_shared<TaskStatus>();
    s.status->scheduler = this;
    s.status->slot = slot;
    ++_running;
    TaskHandle handle(s.status);

    Task::promise_type& p = root.promise();
    p.scheduler = this;
    p.rootSlot = slot;
    p.rootGeneration = s.generation;
    Resume({root, slot, s.generation});
    return handle;
}

void Scheduler::Stop(std::uint32_t slot) {
    if (slot == 0 || slot >= _slots.size() || !_slots[slot].live) return;
    if (std::find(_executing.begin(), _executing.end(), slot) != _executing.end()) {
        // It is running right now (it stopped itself, or destroyed its own object): end it when it
        // next suspends rather than pulling the frame out from under it.
        _slots[slot].stopRequested = true;
        return;
    }
    Destroy(slot, TaskState::Cancelled);
}

void Scheduler::StopAll() {
    for (std::uint32_t i = 1; i < _slots.size(); ++i) {
        if (_slots[i].live) Stop(i);
    }
    _nextFrame.clear();
    _dueNow.clear();
    _endOfFrame.clear();
    _endOfFrameNow.clear();
    _gameTimers.clear();
    _realTimers.clear();
    _joins.clear();
    _joinsNow.clear();
    _calls.clear();
}

void Scheduler::Destroy(std::uint32_t slot, TaskState finalState) {
    Slot& s = _slots[slot];
    Task::CoroutineHandle root = std::exchange(s.root, {});
    std::shared_ptr<TaskStatus> status = std::move(s.status);
    s.live = false;
    s.stopRequested = false;
    s.owner.Reset();
    if (++s.generation == 0) s.generation = 1;
    --_running;
    if (status) {
        status->state = finalState;
        status->scheduler = nullptr;
    }
    // Locals of the task die here and may stop or start other tasks; the slot is already free of it.
    if (root) root.destroy();
    _freeSlots.push_back(slot);
}

void Scheduler::FinishRoot(std::uint32_t slot, std::exception_ptr error) {
    Slot& s = _slots[slot];
    TaskState state = s.stopRequested ? TaskState::Cancelled : TaskState::Done;
    if (error) {
        state = TaskState::Failed;
        std::string reason = "unknown exception";
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            reason = e.what();
        } catch (...) {
        }
        engine::Log::Error(engine::Format("task: a task failed: {}", reason));
        if (s.status) s.status->error = reason;
    }
    Destroy(slot, state);
}

Scheduler::Waiter Scheduler::MakeWaiter(Task::CoroutineHandle h) const {
    const Task::promise_type& p = h.promise();
    return {h, p.rootSlot, p.rootGeneration};
}

void Scheduler::Resume(const Waiter& w) {
    {
        const Slot& s = _slots[w.slot];
        if (!s.live || s.generation != w.generation) return;
    }
    _executing.push_back(w.slot);
    w.h.resume();
    _executing.pop_back();
    const Slot& after = _slots[w.slot];  // the vector may have grown meanwhile
    if (after.live && after.generation == w.generation && after.stopRequested)
        Destroy(w.slot, TaskState::Cancelled);
}

double Scheduler::RestSeconds() const {
    if (!_nextFrame.empty() || !_dueNow.empty() || !_endOfFrame.empty()) return 0;
    for (const JoinWaiter& j : _joins) {
        if (!j.target || j.target->state != TaskState::Running) return 0;
    }
    double rest = engine::REST_FOREVER;
    if (!_gameTimers.empty()) rest = std::min(rest, engine::RealSecondsUntil(_time, _gameTimers.front().due));
    if (!_realTimers.empty())
        rest = std::min(rest, std::max(0.0, _realTimers.front().due - _time.realtimeSinceStartup));
    for (const DelayedCall& c : _calls) {
        if (!c.cancelled) rest = std::min(rest, engine::RealSecondsUntil(_time, c.due));
    }
    return rest;
}

void Scheduler::WaitNextFrame(Task::CoroutineHandle h) {
    _nextFrame.push_back(MakeWaiter(h));
}

void Scheduler::WaitEndOfFrame(Task::CoroutineHandle h) {
    _endOfFrame.push_back(MakeWaiter(h));
}

void Scheduler::WaitGameSeconds(Task::CoroutineHandle h, double seconds) {
    _gameTimers.push_back(
        {_time.time + std::max(0.0, seconds), _sequence++, _time.frameCount, MakeWaiter(h)});
    std::push_heap(_gameTimers.begin(), _gameTimers.end(), Later<TimedWaiter>);
}

void Scheduler::WaitRealSeconds(Task::CoroutineHandle h, double seconds) {
    _realTimers.push_back(
        {_time.realtimeSinceStartup + std::max(0.0, seconds), _sequence++, _time.frameCount, MakeWaiter(h)});
    std::push_heap(_realTimers.begin(), _realTimers.end(), Later<TimedWaiter>);
}

void Scheduler::WaitJoin(Task::CoroutineHandle h, std::shared_ptr<TaskStatus> target) {
    _joins.push_back({MakeWaiter(h), std::move(target)});
}

void Scheduler::BeginFrame() {
    if (_dueNow.empty()) {
        _dueNow.swap(_nextFrame);
    } else {
        _dueNow.insert(_dueNow.end(), _nextFrame.begin(), _nextFrame.end());
        _nextFrame.clear();
    }
}

void Scheduler::ResumeTimers(std::vector<TimedWaiter>& heap, double now) {
    while (!heap.empty()) {
        const TimedWaiter& top = heap.front();
        if (top.due > now + TIME_SLACK || top.frame >= _time.frameCount) break;
        const Waiter w = top.waiter;
        std::pop_heap(heap.begin(), heap.end(), Later<TimedWaiter>);
        heap.pop_back();
        Resume(w);
    }
}

void Scheduler::ResumeFrameWaits() {
    // Index loop: tasks resumed here register their next waits in _nextFrame, never in _dueNow.
    for (std::size_t i = 0; i < _dueNow.size(); ++i) Resume(_dueNow[i]);
    _dueNow.clear();

    ResumeTimers(_gameTimers, _time.time);
    ResumeTimers(_realTimers, _time.realtimeSinceStartup);

    if (!_joins.empty()) {
        _joinsNow.swap(_joins);
        for (JoinWaiter& j : _joinsNow) {
            if (j.target && j.target->state == TaskState::Running)
                _joins.push_back(std::move(j));
            else
                Resume(j.waiter);
        }
        _joinsNow.clear();
    }
}

void Scheduler::ResumeEndOfFrame() {
    if (_endOfFrame.empty()) return;
    _endOfFrameNow.swap(_endOfFrame);
    for (std::size_t i = 0; i < _endOfFrameNow.size(); ++i) Resume(_endOfFrameNow[i]);
    _endOfFrameNow.clear();
}

void Scheduler::Invoke(engine::Handle<engine::Object> owner, std::string name, double delaySeconds,
                       std::function<void()> fn, double repeatSeconds) {
    DelayedCall call;
    call.owner = owner;
    call.owned = !owner.IsEmpty();
    call.name = std::move(name);
    call.due = _time.time + std::max(0.0, delaySeconds);
    call.repeat = repeatSeconds;
    call.id = _nextCallId++;
    call.frame = _time.frameCount;
    call.fn = std::move(fn);
    _calls.push_back(std::move(call));
}

void Scheduler::CancelInvoke(engine::Handle<engine::Object> owner, std::string_view name) {
    for (DelayedCall& c : _calls) {
        if (c.owned && c.owner == owner && (name.empty() || c.name == name)) c.cancelled = true;
    }
}

bool Scheduler::IsInvoking(engine::Handle<engine::Object> owner, std::string_view name) const {
    for (const DelayedCall& c : _calls) {
        if (!c.cancelled && c.owned && c.owner == owner && (name.empty() || c.name == name)) return true;
    }
    return false;
}

std::uint64_t Scheduler::CallAfter(double delaySeconds, std::function<void()> fn) {
    Invoke({}, {}, delaySeconds, std::move(fn));
    return _calls.back().id;
}

void Scheduler::CancelCall(std::uint64_t id) {
    for (DelayedCall& c : _calls)
        if (c.id == id) c.cancelled = true;
}

void Scheduler::RunDelayedCalls() {
    if (_calls.empty() || _runningCalls) return;
    _runningCalls = true;
    // The due calls in the order they fall due; calls added while these run wait for a later frame.
    std::vector<std::pair<double, std::uint64_t>>& due = _dueCalls;
    due.clear();
    for (const DelayedCall& c : _calls) {
        if (!c.cancelled && c.frame < _time.frameCount && c.due <= _time.time + TIME_SLACK)
            due.emplace_back(c.due, c.id);
    }
    std::sort(due.begin(), due.end());
    for (const auto& entry : due) {
        const std::uint64_t id = entry.second;
        auto it =
            std::find_if(_calls.begin(), _calls.end(), [id](const DelayedCall& c) { return c.id == id; });
        if (it == _calls.end() || it->cancelled) continue;
        if (it->owned && !it->owner.Get()) {
            it->cancelled = true;
            continue;
        }
        std::function<void()> fn = std::move(it->fn);
        const bool repeats = it->repeat > 0;
        if (!repeats) it->cancelled = true;
        fn();
        if (repeats) {
            // The call may have cancelled itself, and the vector may have moved.
            auto again =
                std::find_if(_calls.begin(), _calls.end(), [id](const DelayedCall& c) { return c.id == id; });
            if (again != _calls.end() && !again->cancelled) {
                again->fn = std::move(fn);
                again->due += again->repeat;
                again->frame = _time.frameCount;
            }
        }
    }
    std::erase_if(_calls, [](const DelayedCall& c) { return c.cancelled; });
    _runningCalls = false;
}

}  // namespace engine::task
