// Tweens: a value of a UI object (world or anchored position, scale, rotation, colour, alpha) or
// any float, moved from where it is to a target over a duration with an ease; sequences that play
// tweens and callbacks on one timeline. They run on game time in the frame's task phase (after
// tasks and delayed calls), so tests step them with the fixed step.
//   MoveTo(rect, target, 0.7f).SetEase(Ease::OutCubic).SetDelay(0.05f).OnComplete([] { ... });
//   Sequence s = MakeSequence(); s.Append(MoveTo(...)).Append(MoveTo(...)); s.AppendCallback(...);
// A tween holds a Handle to its target and dies with it, without calling back; SetLink ties it to
// another component as well (the one whose members the callbacks use). A tween that is part of a
// sequence dies with the sequence, and a sequence dies when one of its tweens loses its target.
// Start values are read when a tween starts (after its delay), so "To" moves from wherever the
// value is by then; "By" adds to it. Tween and Sequence are cheap handles: copy them freely; once
// the tween has ended they read as inactive and every call on them does nothing.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/fwd.h"
#include "engine/task/task.h"
#include "engine/tween/ease.h"
#include "engine/ui/color.h"
#include "engine/ui/vector.h"

namespace engine::ui {
class UiRect;
class Graphic;
}  // namespace engine::ui

namespace engine::tween {

class TweenSystem;

enum class LoopType {
    Restart,  // each loop starts again from the start values
    Yoyo,     // every second loop plays backwards (tweens only; a sequence restarts)
};

class Tween {
public:
    Tween() = default;  // empty: inactive, calls do nothing

    // Not yet ended: not completed, not killed, target alive.
    bool IsActive() const;
    bool IsPlaying() const;  // active and not paused
    // One loop, in seconds, delay excluded (a sequence: the length of its timeline).
    float Duration() const;
    // Seconds played since the delay ended, loops included.
    float Elapsed() const;

    Tween& SetEase(Ease ease);
    // Seconds before it starts; inside a sequence the delay moves it along the timeline.
    Tween& SetDelay(float seconds);
    // Plays `loops` times (-1: until killed).
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // Plays there and back: two loops, yoyo.
    Tween& AndBack() { return SetLoops(2, LoopType::Yoyo); }
    // Runs on unscaled time (keeps moving while the game's time scale is 0).
    Tween& SetUnscaledTime(bool unscaled = true);
    // Also dies when `owner` is destroyed.
    Tween& SetLink(const Component& owner);
    // Called once when the tween reaches its end (not when killed).
    Tween& OnComplete(std::function<void()> done);

    void Pause();
    void Play();
    // Jumps to the end at once: end values, the callbacks not yet run, then OnComplete. A tween
    // that loops forever completes its current loop.
    void Complete();
    // Stops where it is; OnComplete does not run.
    void Kill();

    // A task that ends when the tween does (completed or killed): co_await tween.WaitForCompletion().
    task::Task WaitForCompletion() const;
    // `co_await tween;` in a task: the same wait.
    class Awaiter {
    public:
        explicit Awaiter(task::Task wait) : _wait(std::move(wait)), _inner(_wait.operator co_await()) {}
        bool await_ready() const noexcept { return _inner.await_ready(); }
        std::coroutine_handle<> await_suspend(task::Task::CoroutineHandle h) noexcept {
            return _inner.await_suspend(h);
        }
        void await_resume() const { _inner.await_resume(); }

    private:
        task::Task _wait;  // owns the waiting coroutine for as long as the await lasts
        task::Task::NestedAwaiter _inner;
    };
    Awaiter operator co_await() const { return Awaiter(WaitForCompletion()); }

    friend bool operator==(const Tween& a, const Tween& b) {
        return a._system == b._system && a._slot == b._slot && a._generation == b._generation;
    }

protected:
    friend class TweenSystem;
    friend class Sequence;
    Tween(TweenSystem* system, std::uint32_t slot, std::uint32_t generation)
        : _system(system), _slot(slot), _generation(generation) {}

    TweenSystem* _system = nullptr;
    std::uint32_t _slot = 0;
    std::uint32_t _generation = 0;
};

// A timeline of tweens and callbacks. Build it in the frame it is made (it starts on the next
// tween update); the tweens given to it stop playing on their own and play on its timeline.
class Sequence : public Tween {
public:
    Sequence() = default;
    // Adds `tween` at the current end of the timeline (after its delay, if it has one).
    Sequence& Append(Tween tween);
    // Adds `tween` at the same time as the last thing appended or inserted.
    Sequence& Join(Tween tween);
    // Adds `tween` at `seconds` from the start of the timeline.
    Sequence& Insert(float seconds, Tween tween);
    // Adds a gap of `seconds` at the end.
    Sequence& AppendInterval(float seconds);
    // Calls `callback` when the timeline reaches its current end / `seconds`.
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float seconds, std::function<void()> callback);

private:
    friend class TweenSystem;
    using Tween::Tween;
};

// ---- making tweens (through the installed Service<TweenSystem>) -------------------------------------

// World position of the rectangle's pivot, in canvas units.
Tween MoveTo(ui::UiRect& rect, ui::Vec3 world, float duration);
Tween MoveBy(ui::UiRect& rect, ui::Vec3 delta, float duration);
// Anchored position (the pivot relative to the anchors), or one axis of it.
Tween AnchoredMoveTo(ui::UiRect& rect, ui::Vec2 position, float duration);
Tween AnchoredMoveXTo(ui::UiRect& rect, float x, float duration);
Tween AnchoredMoveYTo(ui::UiRect& rect, float y, float duration);
Tween ScaleTo(ui::UiRect& rect, ui::Vec3 scale, float duration);
Tween ScaleTo(ui::UiRect& rect, float uniform, float duration);
// Adds `delta` to each axis of the local scale (0.08 grows a button by 8 %).
Tween ScaleBy(ui::UiRect& rect, float delta, float duration);
// Local rotation, degrees counter-clockwise.
Tween RotateTo(ui::UiRect& rect, float degrees, float duration);
Tween ColorTo(ui::Graphic& graphic, ui::Color color, float duration);
Tween FadeTo(ui::Graphic& graphic, float alpha, float duration);
// Any float: `set` gets the value each frame, from `from` to `to`. Dies with `owner`.
Tween FloatTo(const Component& owner, float from, float to, float duration, std::function<void(float)> set);
Sequence MakeSequence();

}  // namespace engine::tween
