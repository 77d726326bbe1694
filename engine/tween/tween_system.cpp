// How tweens are kept and moved.
//   1. The pool: boxed records (slots and generations, like handles), so a callback that makes a
//      tween while others run never moves a record under anyone's feet. A dead record is freed
//      at the end of the next update, never in the middle of one.
//   2. Time: a root tween counts its own seconds; past its delay it is put at that point of its
//      run (loops and yoyo folded into one 0..1 progress, then eased). A tween made during a frame
//      starts counting in the next one, so "0.4 s after it was made" means 24 frames of 1/60 s.
//   3. Sequences: a timeline of items. Each update spans the timeline from where it was to where it
//      is now: tweens reached start (their start values are read then), tweens passed are put at
//      their end, and the callbacks and completions crossed run afterwards, in timeline order. If
//      one of its tweens has lost its target the whole sequence dies, callbacks and all: what they
//      would act on is probably going too.
#include "engine/tween/tween_system.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include "engine/ui/graphic.h"
#include "engine/ui/ui_rect.h"

namespace engine::tween {

// ---- 1. The pool ---------------------------------------------------------------------------------

TweenSystem::TweenSystem(Engine& engine) : _engine(engine) {
    _records.push_back(std::make_unique<Record>());  // slot 0 is never a tween
    _roots.reserve(1024);
    _pending.reserve(64);
    _systemId = engine.AddSystem(FramePhase::Tasks, [this] {
        const Time& time = _engine.GetTime();
        _skipBornFrame = time.frameCount;
        Update(time.deltaTime, time.unscaledDeltaTime);
        _skipBornFrame = NO_FRAME;
    });
    _restCheckId = engine.AddRestCheck([this] { return RestSeconds(); });
}

TweenSystem::~TweenSystem() {
    _engine.RemoveSystem(_systemId);
    _engine.RemoveSystem(_restCheckId);
}

TweenSystem::Record* TweenSystem::Find(std::uint32_t slot, std::uint32_t generation) {
    if (slot == 0 || slot >= _records.size()) return nullptr;
    Record& r = At(slot);
    return r.generation == generation ? &r : nullptr;
}

const TweenSystem::Record* TweenSystem::Find(std::uint32_t slot, std::uint32_t generation) const {
    return const_cast<TweenSystem*>(this)->Find(slot, generation);
}

std::uint32_t TweenSystem::Allocate() {
    std::uint32_t slot;
    if (!_free.empty()) {
        slot = _free.back();
        _free.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(_records.size());
        _records.push_back(std::make_unique<Record>());
    }
    Record& r = At(slot);
    const std::uint32_t generation = r.generation;
    std::vector<Item> items = std::move(r.items);  // keep the capacity for the next sequence
    items.clear();
    r = Record{};
    r.generation = generation;
    r.items = std::move(items);
    r.live = true;
    r.bornFrame = _engine.GetTime().frameCount;
    return slot;
}

void TweenSystem::Free(std::uint32_t slot) {
    Record& r = At(slot);
    for (const Item& item : r.items)
        if (item.slot != 0) Free(item.slot);
    ++r.generation;
    r.live = false;
    r.items.clear();
    r.set = nullptr;
    r.onComplete = nullptr;
    r.target.Reset();
    r.link.Reset();
    _free.push_back(slot);
}

void TweenSystem::MarkDead(std::uint32_t slot) {
    Record& r = At(slot);
    r.live = false;
    for (const Item& item : r.items)
        if (item.slot != 0) MarkDead(item.slot);
}

bool TweenSystem::IsAlive(const Record& r) const {
    if (!r.target.IsEmpty() && !r.target.Get()) return false;
    if (!r.link.IsEmpty() && !r.link.Get()) return false;
    return true;
}

Tween TweenSystem::Create(TweenProperty property, const Component& target, const float* end, bool relative,
                          float duration) {
    const std::uint32_t slot = Allocate();
    Record& r = At(slot);
    r.property = property;
    r.target = Handle<Component>(&target);
    std::copy(end, end + 4, r.to);
    r.relative = relative;
    r.duration = std::max(0.0f, duration);
    _roots.push_back(slot);
    return Tween(this, slot, r.generation);
}

Tween TweenSystem::CreateFloat(const Component& owner, float from, float to, float duration,
                               std::function<void(float)> set) {
    const float end[4] = {to, 0, 0, 0};
    Tween t = Create(TweenProperty::Float, owner, end, false, duration);
    Record& r = At(t._slot);
    r.from[0] = from;
    r.set = std::move(set);
    return t;
}

Sequence TweenSystem::CreateSequence() {
    const std::uint32_t slot = Allocate();
    Record& r = At(slot);
    r.property = TweenProperty::Timeline;
    r.ease = Ease::Linear;  // a timeline runs at an even pace unless asked otherwise
    _roots.push_back(slot);
    return Sequence(this, slot, r.generation);
}

std::size_t TweenSystem::ActiveCount() const {
    std::size_t n = 0;
    for (std::uint32_t slot : _roots) {
        const Record& r = At(slot);
        if (r.live && !r.sequenced) ++n;
    }
    return n;
}

double TweenSystem::RestSeconds() const {
    const Time& time = _engine.GetTime();
    double rest = REST_FOREVER;
    for (std::uint32_t slot : _roots) {
        const Record& r = At(slot);
        if (!r.live || r.paused || r.sequenced) continue;
        if (r.bornFrame >= time.frameCount) return 0;  // starts in the next frame
        const double scale = r.unscaled ? 1.0 : time.timeScale;
        const bool waiting = r.elapsed + 1e-6 < r.delay;
        if (!(scale > 0)) {
            // Frozen where it is; one that never read its start values still does so.
            if (!waiting && !r.started) return 0;
            continue;
        }
        if (!waiting) return 0;
        rest = std::min(rest, (r.delay - r.elapsed) / scale);
    }
    return rest;
}

int TweenSystem::KillAll(const Component& target, bool complete) {
    const Handle<Component> handle(&target);
    int n = 0;
    for (std::size_t i = 0; i < _roots.size(); ++i) {
        const std::uint32_t slot = _roots[i];
        Record& r = At(slot);
        if (!r.live || r.sequenced || (r.target != handle && r.link != handle)) continue;
        ++n;
        if (complete)
            CompleteNow(slot);
        else
            MarkDead(slot);
    }
    return n;
}

void TweenSystem::KillAll() {
    for (std::uint32_t slot : _roots)
        if (!At(slot).sequenced) MarkDead(slot);
}

// ---- 2. Time -------------------------------------------------------------------------------------

float TweenSystem::TotalTime(const Record& r) const {
    if (r.loops < 0) return std::numeric_limits<float>::infinity();
    return r.duration * static_cast<float>(r.loops);
}

void TweenSystem::Update(float deltaTime, float unscaledDeltaTime) {
    const std::size_t count = _roots.size();  // tweens made by callbacks start next time
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t slot = _roots[i];
        const Record& r = At(slot);
        if (!r.live || r.paused || r.sequenced || r.bornFrame == _skipBornFrame) continue;
        Advance(slot, r.unscaled ? unscaledDeltaTime : deltaTime);
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < _roots.size(); ++i) {
        const std::uint32_t slot = _roots[i];
        const Record& r = At(slot);
        if (r.sequenced) continue;  // its sequence frees it
        if (r.live) {
            _roots[kept++] = slot;
        } else {
            Free(slot);
        }
    }
    _roots.resize(kept);
}

void TweenSystem::Advance(std::uint32_t slot, float step) {
    // Frame lengths are floats: sixty of 1/60 s add up to a hair under one second, which would
    // make a one-second tween end a frame late. Ends within a microsecond count as reached.
    constexpr double END_TOLERANCE = 1e-6;
    Record& r = At(slot);
    r.elapsed += step;
    if (r.elapsed + END_TOLERANCE < r.delay) return;
    const float total = TotalTime(r);
    const double played = std::max(0.0, r.elapsed - r.delay);
    const bool done = played + END_TOLERANCE >= total;
    const float t = done ? total : static_cast<float>(played);
    if (!ApplyAt(slot, t)) {
        MarkDead(slot);
        return;
    }
    if (done && At(slot).live) Finish(slot);
}

void TweenSystem::Finish(std::uint32_t slot) {
    Record& r = At(slot);
    MarkDead(slot);
    // Moved out first: the callback may make tweens, kill this one, or complete another.
    std::function<void()> done = std::move(r.onComplete);
    r.onComplete = nullptr;
    if (done) done();
}

void TweenSystem::CompleteNow(std::uint32_t slot) {
    Record& r = At(slot);
    if (!r.live || r.sequenced || r.completing) return;
    r.completing = true;
    if (r.loops < 0) {
        // Forever has no end: finish the loop under way.
        const double played = std::max(0.0, r.elapsed - r.delay);
        r.loops = r.duration > 0 ? static_cast<int>(std::floor(played / r.duration)) + 1 : 1;
    }
    const float total = TotalTime(r);
    r.elapsed = r.delay + total;
    const bool alive = ApplyAt(slot, total);
    r.completing = false;
    if (!alive) {
        MarkDead(slot);
        return;
    }
    if (r.live) Finish(slot);
}

bool TweenSystem::ApplyAt(std::uint32_t slot, float t) {
    Record& r = At(slot);
    if (!IsAlive(r)) return false;
    if (!r.started) {
        Capture(r);
        r.started = true;
    }
    const float d = r.duration;
    int loop = 0;
    float local = d;
    if (d > 0 && t < TotalTime(r)) {
        // t is never negative, so truncating is flooring (and floorf is a tenth of the frame
        // without SSE4.1); most tweens are in their first loop anyway.
        if (t >= d) {
            loop = static_cast<int>(t / d);
            local = std::min(t - static_cast<float>(loop) * d, d);
        } else {
            local = t;
        }
    } else if (r.loops > 0) {
        loop = r.loops - 1;
    }

    if (r.property == TweenProperty::Timeline) {
        if (loop != r.loopIndex) {
            if (!SpanTimeline(slot, r.localTime, d)) return false;
            if (!r.live) return true;
            for (Item& item : r.items) item.reached = item.finished = false;
            r.localTime = 0;
            r.loopIndex = loop;
        }
        const float at = d > 0 ? std::clamp(Evaluate(r.ease, local / d) * d, 0.0f, d) : 0.0f;
        if (!SpanTimeline(slot, r.localTime, at)) return false;
        r.localTime = at;
        return true;
    }
    float progress = d > 0 ? local / d : 1.0f;
    if (r.loopType == LoopType::Yoyo && loop % 2 == 1) progress = 1 - progress;
    ApplyValue(r, Evaluate(r.ease, progress));
    return true;
}

void TweenSystem::Capture(Record& r) {
    Component* target = r.target.Get();
    switch (r.property) {
        case TweenProperty::Timeline:
        case TweenProperty::Float:
            return;
        case TweenProperty::Position: {
            const ui::Vec3 p = static_cast<ui::UiRect*>(target)->Position();
            r.from[0] = p.x, r.from[1] = p.y, r.from[2] = p.z;
            break;
        }
        case TweenProperty::AnchoredPosition:
        case TweenProperty::AnchoredX:
        case TweenProperty::AnchoredY: {
            const ui::Vec2 p = static_cast<ui::UiRect*>(target)->AnchoredPosition();
            r.from[0] = r.property == TweenProperty::AnchoredY ? p.y : p.x;
            r.from[1] = p.y;
            break;
        }
        case TweenProperty::Scale: {
            const ui::Vec3 s = static_cast<ui::UiRect*>(target)->LocalScale();
            r.from[0] = s.x, r.from[1] = s.y, r.from[2] = s.z;
            break;
        }
        case TweenProperty::Rotation:
            r.from[0] = static_cast<ui::UiRect*>(target)->LocalRotation();
            break;
        case TweenProperty::Color: {
            const ui::Color c = static_cast<ui::Graphic*>(target)->GetColor();
            r.from[0] = c.r, r.from[1] = c.g, r.from[2] = c.b, r.from[3] = c.a;
            break;
        }
        case TweenProperty::Alpha:
            r.from[0] = static_cast<ui::Graphic*>(target)->GetColor().a;
            break;
    }
    if (r.relative) {
        for (int i = 0; i < 4; ++i) r.to[i] += r.from[i];
        r.relative = false;
    }
}

void TweenSystem::ApplyValue(Record& r, float e) {
    float v[4];
    // The end is the end value exactly, not from + (to - from) rounded.
    for (int i = 0; i < 4; ++i) v[i] = e == 1.0f ? r.to[i] : r.from[i] + (r.to[i] - r.from[i]) * e;
    Component* target = r.target.Get();
    switch (r.property) {
        case TweenProperty::Timeline:
            return;
        case TweenProperty::Float:
            if (r.set) r.set(v[0]);
            return;
        case TweenProperty::Position:
            static_cast<ui::UiRect*>(target)->SetPosition({v[0], v[1], v[2]});
            return;
        case TweenProperty::AnchoredPosition:
            static_cast<ui::UiRect*>(target)->SetAnchoredPosition({v[0], v[1]});
            return;
        case TweenProperty::AnchoredX: {
            auto* rect = static_cast<ui::UiRect*>(target);
            rect->SetAnchoredPosition({v[0], rect->AnchoredPosition().y});
            return;
        }
        case TweenProperty::AnchoredY: {
            auto* rect = static_cast<ui::UiRect*>(target);
            rect->SetAnchoredPosition({rect->AnchoredPosition().x, v[0]});
            return;
        }
        case TweenProperty::Scale:
            static_cast<ui::UiRect*>(target)->SetLocalScale({v[0], v[1], v[2]});
            return;
        case TweenProperty::Rotation:
            static_cast<ui::UiRect*>(target)->SetLocalRotation(v[0]);
            return;
        case TweenProperty::Color:
            static_cast<ui::Graphic*>(target)->SetColor({v[0], v[1], v[2], v[3]});
            return;
        case TweenProperty::Alpha: {
            auto* graphic = static_cast<ui::Graphic*>(target);
            graphic->SetColor(graphic->GetColor().WithAlpha(v[0]));
            return;
        }
    }
}

// ---- 3. Sequences --------------------------------------------------------------------------------

void TweenSystem::AddToSequence(std::uint32_t sequence, float at, std::uint32_t child) {
    Record& s = At(sequence);
    Record& c = At(child);
    assert(!s.started && "Sequence: add to a sequence in the frame it is made, before it starts");
    assert(!c.started && c.elapsed == 0 && !c.sequenced &&
           "Sequence: add a tween just made; one that plays or is in another sequence cannot move");
    if (s.started || c.started || c.sequenced || child == sequence) return;
    c.sequenced = true;
    const float start = std::max(0.0f, at + c.delay);
    c.delay = 0;
    if (c.loops < 0) c.loops = 1;  // forever would never let the timeline end
    const float end = start + TotalTime(c);
    s.items.push_back(Item{.slot = child, .start = start, .end = end, .callback = {}});
    s.lastInsert = start;
    s.duration = std::max(s.duration, end);
}

bool TweenSystem::SpanTimeline(std::uint32_t slot, float from, float to) {
    (void)from;  // the items' flags say what was crossed; kept for the reader of the call sites
    constexpr float EDGE = 1e-6f;  // float sums of frame lengths land a hair short of a place
    const std::size_t base = _pending.size();
    Record& s = At(slot);
    std::uint32_t order = 0;
    for (std::uint32_t k = 0; k < s.items.size(); ++k) {
        Item& item = s.items[k];
        if (to + EDGE < item.start || item.finished) continue;
        if (item.slot == 0) {
            if (!item.reached) {
                item.reached = true;
                _pending.push_back({item.start, order++, slot, s.generation, k, true});
            }
            continue;
        }
        item.reached = true;
        const bool passed = to + EDGE >= item.end;
        const float local = passed ? item.end - item.start : std::max(0.0f, to - item.start);
        if (!ApplyAt(item.slot, local)) {
            _pending.resize(base);
            return false;
        }
        if (passed) {
            item.finished = true;
            _pending.push_back({item.end, order++, slot, s.generation, k, false});
        }
    }
    // Insertion sort, stable and allocation-free: a frame crosses a handful of these at most.
    for (std::size_t i = base + 1; i < _pending.size(); ++i) {
        const Pending p = _pending[i];
        std::size_t j = i;
        for (; j > base && _pending[j - 1].time > p.time; --j) _pending[j] = _pending[j - 1];
        _pending[j] = p;
    }
    for (std::size_t i = base; i < _pending.size(); ++i) {
        const Pending p = _pending[i];
        const Record& owner = At(p.sequence);
        if (!owner.live || owner.generation != p.generation) break;  // killed by an earlier callback
        const Item& item = owner.items[p.item];
        if (p.isCallback) {
            if (item.callback) item.callback();
        } else if (const Record& child = At(item.slot); child.onComplete) {
            child.onComplete();
        }
    }
    _pending.resize(base);
    return true;
}

}  // namespace engine::tween
