// The handles and the makers. Every call looks its record up by slot and generation, so a handle
// kept past the tween's end is harmless: it finds nothing and does nothing.
#include "engine/tween/tween.h"

#include <cassert>

#include "engine/core/service.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_rect.h"

namespace engine::tween {

namespace {

// Gives callers chainable handles over records that the tween system keeps. A maker packs a target
// and its end values, asks the system for a record and returns a handle; the setters then look
// that record up and change it in place. Sequence calls put tweens, gaps and callbacks on a
// timeline, tracked by the record's duration and its last insert time. Tasks wait by checking the
// handle once a frame, and this coroutine takes it by value so that its copy lives in the task's
// own frame.
task::Task WaitUntilEnded(Tween tween) {
    while (tween.IsActive()) co_await task::NextFrame();
}

}  // namespace

bool Tween::IsActive() const {
    const auto* r = _system ? _system->Find(_slot, _generation) : nullptr;
    return r && r->live && _system->IsAlive(*r);
}

bool Tween::IsPlaying() const {
    const auto* r = _system ? _system->Find(_slot, _generation) : nullptr;
    // r may be null, but IsActive repeats the same lookup and is false in that case, so the
    // right-hand side is not evaluated.
    return IsActive() && !r->paused;
}

float Tween::Duration() const {
    // Does not test live, so a record that can still be found reports its duration even after it
    // stopped being live.
    const auto* r = _system ? _system->Find(_slot, _generation) : nullptr;
    return r ? r->duration : 0.0f;
}

float Tween::Elapsed() const {
    const auto* r = _system ? _system->Find(_slot, _generation) : nullptr;
    // The record's elapsed time includes the delay. With a delay of 0.5, an elapsed 0.3 reads as 0
    // and 0.8 reads as 0.3.
    return r ? static_cast<float>(std::max(0.0, r->elapsed - r->delay)) : 0.0f;
}

// Declares r in the calling method, so use it once, as a full statement at the top. Void methods
// pass an empty value, which leaves a plain return.
#define DRAWFIX_TWEEN_RECORD_OR_RETURN(value)                        \
    auto* r = _system ? _system->Find(_slot, _generation) : nullptr; \
    if (!r || !r->live) return value

Tween& Tween::SetEase(Ease ease) {
    DRAWFIX_TWEEN_RECORD_OR_RETURN(*this);
    r->ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    DRAWFIX_TWEEN_RECORD_OR_RETURN(*this);
    assert(!r->sequenced && "Tween::SetDelay: set the delay before adding the tween to a sequence");
    // Asserts vanish in builds with NDEBUG, so this test is what keeps a sequenced tween's delay
    // unchanged there.
    if (!r->sequenced) r->delay = std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    DRAWFIX_TWEEN_RECORD_OR_RETURN(*this);
    assert(!r->sequenced && "Tween::SetLoops: set loops before adding the tween to a sequence");
    if (r->sequenced) return *this;
    // Zero is stored as one loop; negative counts are stored as given.
    r->loops = loops == 0 ? 1 : loops;
    r->loopType = type;
    return *this;
}

Tween& Tween::SetUnscaledTime(bool unscaled) {
    DRAWFIX_TWEEN_RECORD_OR_RETURN(*this);
    r->unscaled = unscaled;
    return *this;
}

Tween& Tween::SetLink(const Component& owner) {
    DRAWFIX_TWEEN_RECORD_OR_RETURN(*this);
    r->link = Handle<Component>(&owner);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> done) {
    DRAWFIX_TWEEN_RECORD_OR_RETURN(*this);
    // Holds one callback: a second call replaces the first. If the record is already gone, the
    // callback is dropped without being run.
    r->onComplete = std::move(done);
    return *this;
}

void Tween::Pause() {
    DRAWFIX_TWEEN_RECORD_OR_RETURN();
    // Only the flag changes; the elapsed time stays in the record, so Play carries on from it.
    r->paused = true;
}

void Tween::Play() {
    DRAWFIX_TWEEN_RECORD_OR_RETURN();
    r->paused = false;
}

void Tween::Complete() {
    DRAWFIX_TWEEN_RECORD_OR_RETURN();
    assert(!r->sequenced && "Tween::Complete: a tween in a sequence follows the sequence; complete that");
    _system->CompleteNow(_slot);
}

void Tween::Kill() {
    DRAWFIX_TWEEN_RECORD_OR_RETURN();
    assert(!r->sequenced && "Tween::Kill: a tween in a sequence follows the sequence; kill that");
    // The lookup has just checked the generation, so the slot alone is enough to name the record
    // here.
    if (!r->sequenced) _system->MarkDead(_slot);
}

#undef DRAWFIX_TWEEN_RECORD_OR_RETURN

// The task is lazy and ends when IsActive turns false, whatever the reason, so an awaiter must not
// take its return as proof that the tween ran to its end. An empty handle ends it without waiting
// a frame.
task::Task Tween::WaitForCompletion() const {
    return WaitUntilEnded(*this);
}

// ---- sequences -----------------------------------------------------------------------------------

Sequence& Sequence::Append(Tween tween) {
    auto* s = _system ? _system->Find(_slot, _generation) : nullptr;
    // Slots mean something only within one system, so both handles must share it. If a check
    // fails, the tween is left out and the chain goes on. The start is the sequence's current end.
    if (s && s->live && tween._system == _system && _system->Find(tween._slot, tween._generation)) {
        _system->AddToSequence(_slot, s->duration, tween._slot);
    }
    return *this;
}

Sequence& Sequence::Join(Tween tween) {
    auto* s = _system ? _system->Find(_slot, _generation) : nullptr;
    if (s && s->live && tween._system == _system && _system->Find(tween._slot, tween._generation)) {
        // Starts at the last insert time instead of the end, so the tween runs alongside the item
        // added before it.
        _system->AddToSequence(_slot, s->lastInsert, tween._slot);
    }
    return *this;
}

Sequence& Sequence::Insert(float seconds, Tween tween) {
    auto* s = _system ? _system->Find(_slot, _generation) : nullptr;
    if (s && s->live && tween._system == _system && _system->Find(tween._slot, tween._generation)) {
        // The time counts from the start of the sequence, not from the last item.
        _system->AddToSequence(_slot, seconds, tween._slot);
    }
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    auto* s = _system ? _system->Find(_slot, _generation) : nullptr;
    if (!s || !s->live) return *this;
    assert(!s->started && "Sequence: add to a sequence in the frame it is made, before it starts");
    // Must be set before the duration grows. With a duration of 2, an interval of 0.5 leaves the
    // last insert at 2 and the end at 2.5, so a following Join starts at 2 and an Append at 2.5.
    s->lastInsert = s->duration;
    s->duration += std::max(0.0f, seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    auto* s = _system ? _system->Find(_slot, _generation) : nullptr;
    if (!s || !s->live) return *this;
    // A callback has no length, so two appended in a row share the same time.
    return InsertCallback(s->duration, std::move(callback));
}

Sequence& Sequence::InsertCallback(float seconds, std::function<void()> callback) {
    auto* s = _system ? _system->Find(_slot, _generation) : nullptr;
    if (!s || !s->live) return *this;
    assert(!s->started && "Sequence: add to a sequence in the frame it is made, before it starts");
    const float at = std::max(0.0f, seconds);
    // A callback item carries no tween: its slot is 0 and it starts and ends at the same moment.
    s->items.push_back(TweenSystem::Item{.slot = 0, .start = at, .end = at, .callback = std::move(callback)});
    s->lastInsert = at;
    // Grows the sequence only when the callback lies past its end: with a duration of 2, a
    // callback at 3 makes it 3, while one at 0.5 leaves it at 2.
    s->duration = std::max(s->duration, at);
    return *this;
}

// ---- makers --------------------------------------------------------------------------------------

namespace {

TweenSystem& System() {
    return Service<TweenSystem>::Get();
}

// Unused components are passed as 0, and relative tells whether the values are a change or a
// target. ScaleBy with 0.2 sends {0.2, 0.2, 0.2, 0} as a change; ScaleTo with 1.2 sends {1.2, 1.2,
// 1.2, 0} as a target.
Tween Make(TweenProperty property, const Component& target, float a, float b, float c, float d, bool relative,
           float duration) {
    const float end[4] = {a, b, c, d};
    return System().Create(property, target, end, relative, duration);
}

}  // namespace

Tween MoveTo(ui::UiRect& rect, ui::Vec3 world, float duration) {
    return Make(TweenProperty::Position, rect, world.x, world.y, world.z, 0, false, duration);
}
Tween MoveBy(ui::UiRect& rect, ui::Vec3 delta, float duration) {
    return Make(TweenProperty::Position, rect, delta.x, delta.y, delta.z, 0, true, duration);
}
Tween AnchoredMoveTo(ui::UiRect& rect, ui::Vec2 position, float duration) {
    return Make(TweenProperty::AnchoredPosition, rect, position.x, position.y, 0, 0, false, duration);
}
// Uses a property of its own, so no y value is handed over, whereas AnchoredMoveTo sets a target
// for both axes.
Tween AnchoredMoveXTo(ui::UiRect& rect, float x, float duration) {
    return Make(TweenProperty::AnchoredX, rect, x, 0, 0, 0, false, duration);
}
Tween AnchoredMoveYTo(ui::UiRect& rect, float y, float duration) {
    return Make(TweenProperty::AnchoredY, rect, y, 0, 0, 0, false, duration);
}
Tween ScaleTo(ui::UiRect& rect, ui::Vec3 scale, float duration) {
    return Make(TweenProperty::Scale, rect, scale.x, scale.y, scale.z, 0, false, duration);
}
Tween ScaleTo(ui::UiRect& rect, float uniform, float duration) {
    return ScaleTo(rect, ui::Vec3{uniform, uniform, uniform}, duration);
}
Tween ScaleBy(ui::UiRect& rect, float delta, float duration) {
    return Make(TweenProperty::Scale, rect, delta, delta, delta, 0, true, duration);
}
Tween RotateTo(ui::UiRect& rect, float degrees, float duration) {
    return Make(TweenProperty::Rotation, rect, degrees, 0, 0, 0, false, duration);
}
Tween ColorTo(ui::Graphic& graphic, ui::Color color, float duration) {
    return Make(TweenProperty::Color, graphic, color.r, color.g, color.b, color.a, false, duration);
}
// Alpha travels in the first component here, but in the fourth for ColorTo.
Tween FadeTo(ui::Graphic& graphic, float alpha, float duration) {
    return Make(TweenProperty::Alpha, graphic, alpha, 0, 0, 0, false, duration);
}
// The caller supplies the start value as well as the end. The setter is kept beyond this call, so
// anything it captures by reference must outlive the tween.
Tween FloatTo(const Component& owner, float from, float to, float duration, std::function<void(float)> set) {
    return System().CreateFloat(owner, from, to, duration, std::move(set));
}
Sequence MakeSequence() {
    return System().CreateSequence();
}

}  // namespace engine::tween
