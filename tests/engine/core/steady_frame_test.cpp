// A steady frame must not allocate: this program counts every operator new while a frame runs.
// Left out of sanitizer builds, whose allocator must keep its own operator new.
#include <gtest/gtest.h>

#if !defined(__SANITIZE_ADDRESS__)

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/engine.h"
#include "engine/rx/reactive_property.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

// GCC sees free() on what it takes for the library's operator new; these are the replacements.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

struct Spinner : engine::Component {
    float angle = 0;
    engine::rx::ReactiveProperty<int> turns{0};
    void OnUpdate() override {
        angle += 90.0f * engine::GetTime().deltaTime;
        turns.SetValue(static_cast<int>(angle / 360));
    }
};

struct Waiter : engine::Component {
    void OnStart() override { StartTask(Loop()); }
    engine::task::Task Loop() {
        for (;;) {
            co_await engine::task::NextFrame();
            co_await engine::task::EndOfFrame();
            co_await engine::task::WaitSeconds(0.05);
        }
    }
};

}  // namespace

TEST(SteadyFrame, RunsWithoutAllocating) {
    engine::ScopedService<engine::Engine> engine{std::make_unique<engine::Engine>()};
    int heard = 0;
    std::vector<engine::rx::Subscription> subs;
    for (int i = 0; i < 100; ++i) {
        engine::SceneObject& o = engine->CreateObject("o");
        subs.push_back(o.AddComponent<Spinner>().turns.Subscribe([&heard] { ++heard; }));
        o.AddComponent<Waiter>();
    }
    engine->AddSystem(engine::FramePhase::Render, [] {});
    engine->StepFrames(120);  // every list has reached its size

    counting = true;
    engine->StepFrames(60);
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
}

#endif
