// TweenSystem: owns every tween of a run and moves them once a frame, in the engine's task phase.
// The app installs one as Service<TweenSystem> beside the Engine (tests make their own with
// ScopedService); MoveTo and the other makers use it. Main thread only. A steady frame allocates
// nothing: tweens live in a pool and their slots are reused.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/handle.h"
#include "engine/tween/tween.h"

namespace engine::tween {

enum class TweenProperty : std::uint8_t {
    Timeline,  // a sequence
    Position,
    AnchoredPosition,
    AnchoredX,
    AnchoredY,
    Scale,
    Rotation,
    Color,
    Alpha,
    Float,
};

class TweenSystem {
public:
    // Plugs into `engine`'s task phase; the engine must outlive this.
    explicit TweenSystem(Engine& engine);
    ~TweenSystem();
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    // Moves every playing tween by one frame of `deltaTime` game seconds (`unscaledDeltaTime` for
    // those on unscaled time). The engine calls it; tests without an engine may too.
    void Update(float deltaTime, float unscaledDeltaTime);

    // Tweens playing on their own (sequences count once, with what they hold).
    std::size_t ActiveCount() const;
    // Real seconds from the start of this frame until a tween next moves: 0 while one plays,
    // the rest of a start delay, REST_FOREVER when all are paused or stand on stopped game time.
    double RestSeconds() const;
    // Kills (or completes) every tween whose target or link is `target`; returns how many.
    int KillAll(const Component& target, bool complete = false);
    void KillAll();

    // --- used by the makers and by Tween / Sequence
    Tween Create(TweenProperty property, const Component& target, const float* end, bool relative,
                 float duration);
    Tween CreateFloat(const Component& owner, float from, float to, float duration,
                      std::function<void(float)> set);
    Sequence CreateSequence();

private:
    friend class Tween;
    friend class Sequence;

    struct Item {
        std::uint32_t slot = 0;  // a tween of the timeline; 0 for a callback
        float start = 0;
        float end = 0;
        std::function<void()> callback;
        bool reached = false;   // started (tween) or called (callback) in the current loop
        bool finished = false;  // a tween's end passed in the current loop
    };

    struct Record {
        std::uint32_t generation = 1;
        bool live = false;
        bool started = false;  // start values read
        bool paused = false;
        bool sequenced = false;  // plays on a sequence's timeline
        bool relative = false;
        bool unscaled = false;
        bool completing = false;  // inside Complete: a second Complete is ignored
        TweenProperty property = TweenProperty::Float;
        Ease ease = Ease::OutQuad;
        LoopType loopType = LoopType::Restart;
        int loops = 1;
        float delay = 0;
        float duration = 0;
        double elapsed = 0;           // seconds since creation, delay included (roots only)
        std::uint64_t bornFrame = 0;  // the engine frame it was made in: it starts in the next
        float from[4] = {};
        float to[4] = {};  // the end value, or the change for a relative tween until it starts
        Handle<Component> target;
        Handle<Component> link;
        std::function<void(float)> set;
        std::function<void()> onComplete;
        // sequences
        std::vector<Item> items;
        float lastInsert = 0;
        float localTime = 0;
        int loopIndex = 0;
    };

    struct Pending {
        float time;
        std::uint32_t order;
        std::uint32_t sequence;  // the slot whose items these are
        std::uint32_t generation;
        std::uint32_t item;
        bool isCallback;
    };

    Record& At(std::uint32_t slot) { return *_records[slot]; }
    const Record& At(std::uint32_t slot) const { return *_records[slot]; }
    Record* Find(std::uint32_t slot, std::uint32_t generation);
    const Record* Find(std::uint32_t slot, std::uint32_t generation) const;
    std::uint32_t Allocate();
    void Free(std::uint32_t slot);
    bool IsAlive(const Record& r) const;
    float TotalTime(const Record& r) const;
    // Puts the record at `t` seconds into its run (loops included); false when a target died.
    bool ApplyAt(std::uint32_t slot, float t);
    bool SpanTimeline(std::uint32_t slot, float from, float to);
    void Capture(Record& r);
    void ApplyValue(Record& r, float progress);
    void Advance(std::uint32_t slot, float step);
    void Finish(std::uint32_t slot);
    void MarkDead(std::uint32_t slot);
    void CompleteNow(std::uint32_t slot);
    void AddToSequence(std::uint32_t sequence, float at, std::uint32_t child);

    Engine& _engine;
    Engine::SystemId _systemId = 0;
    Engine::SystemId _restCheckId = 0;
    // Boxed so that a record stays where it is while callbacks make tweens and the table grows.
    std::vector<std::unique_ptr<Record>> _records;
    std::vector<std::uint32_t> _free;
    std::vector<std::uint32_t> _roots;  // playing on their own, in creation order
    std::vector<Pending> _pending;
    static constexpr std::uint64_t NO_FRAME = ~std::uint64_t{0};
    std::uint64_t _skipBornFrame = NO_FRAME;  // set while the engine's frame runs the update
};

}  // namespace engine::tween
