// Engine::RestSeconds: how long the window may skip frames, and that skipping them keeps game time.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <thread>
#include <atomic>
#include <vector>

#include "engine/core/engine.h"
#include "engine/task/task.h"

using engine::Engine;
using engine::REST_FOREVER;
using engine::task::NextFrame;
using engine::task::Task;
using engine::task::WaitSeconds;
using engine::task::WaitSecondsRealtime;

namespace rest_test {

struct Host : engine::Component {};

// A component with an update hook that says how long it can rest (0 unless told).
struct Timer : engine::Component {
    double rest = 0;
    int updates = 0;
    void OnUpdate() override { ++updates; }
    double RestSeconds() const override { return rest; }
};

// One with an update hook and the default answer: it may move every frame.
struct Spinner : engine::Component {
    int updates = 0;
    void OnUpdate() override { ++updates; }
};

struct World {
    engine::ScopedService<Engine> engine{std::make_unique<Engine>()};
    Host& host = engine->CreateObject("host").AddComponent<Host>();
};
struct RestTest : ::testing::Test, World {};

TEST(Rest, WhatIsPendingDecidesTheRest) {
    struct Case {
        const char* name;
        std::function<void(World&)> set;
        double rest;       // seconds from the frame that set it up; REST_FOREVER: nothing due
        bool countsDown;   // a timer, which the frames after it bring closer
    };
    const Case cases[] = {
        {"nothing", [](World&) {}, REST_FOREVER, false},
        {"a task waiting a frame",
         [](World& t) {
             t.host.StartTask([]() -> Task {
                 for (;;) co_await NextFrame();
             }());
         },
         0, false},
        {"a task waiting 2 s of game time",
         [](World& t) { t.host.StartTask([]() -> Task { co_await WaitSeconds(2); }()); }, 2, true},
        {"the same while game time is stopped",
         [](World& t) {
             t.engine->SetTimeScale(0);
             t.host.StartTask([]() -> Task { co_await WaitSeconds(2); }());
         },
         REST_FOREVER, false},
        {"the same at half speed: twice the real seconds",
         [](World& t) {
             t.engine->SetTimeScale(0.5f);
             t.host.StartTask([]() -> Task { co_await WaitSeconds(2); }());
         },
         4, true},
        {"a task waiting 3 s of real time, game time stopped",
         [](World& t) {
             t.engine->SetTimeScale(0);
             t.host.StartTask([]() -> Task { co_await WaitSecondsRealtime(3); }());
         },
         3, true},
        {"a delayed call in 1.5 s", [](World& t) { t.host.Invoke("Later", 1.5f, [] {}); }, 1.5, true},
        {"a component that rests 0.25 s",
         [](World& t) { t.engine->CreateObject("timer").AddComponent<Timer>().rest = 0.25; }, 0.25, false},
        {"a component with an update hook and no say",
         [](World& t) { t.engine->CreateObject("spinner").AddComponent<Spinner>(); }, 0, false},
        {"the same, disabled",
         [](World& t) { t.engine->CreateObject("spinner").AddComponent<Spinner>().SetEnabled(false); },
         REST_FOREVER, false},
        {"the same on an inactive object",
         [](World& t) {
             engine::SceneObject& o = t.engine->CreateObject("spinner");
             o.AddComponent<Spinner>();
             o.SetActive(false);
         },
         REST_FOREVER, false},
        {"components whose hooks are all empty",
         [](World& t) {
             for (int i = 0; i < 3; ++i) t.engine->CreateObject("plain").AddComponent<Host>();
         },
         REST_FOREVER, false},
        {"a rest check of a system", [](World& t) { t.engine->AddRestCheck([] { return 0.75; }); }, 0.75,
         false},
    };
    constexpr int FRAMES = 3;  // after the set-up: past the first fixed step of new components
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World t;
        t.engine->Step();
        c.set(t);
        t.engine->StepFrames(FRAMES);
        const double rest = t.engine->RestSeconds();
        if (c.rest == REST_FOREVER) {
            EXPECT_EQ(rest, REST_FOREVER);
        } else {
            EXPECT_NEAR(rest, c.countsDown ? c.rest - FRAMES / 60.0 : c.rest, 1e-4);
        }
    }
}

TEST_F(RestTest, AMessagePostedBetweenFramesNeedsTheNext) {
    engine->StepFrames(3);
    ASSERT_EQ(engine->RestSeconds(), REST_FOREVER);
    engine->Messages().Post("host", "Hello", "{}");
    EXPECT_EQ(engine->RestSeconds(), 0);
}

TEST_F(RestTest, TheFewestSecondsWin) {
    engine->CreateObject("slow").AddComponent<Timer>().rest = 5;
    engine->CreateObject("soon").AddComponent<Timer>().rest = 0.5;
    host.Invoke("Later", 2.0f, [] {});
    engine->StepFrames(3);  // past the first fixed step, which tells that the host's hook is empty
    EXPECT_NEAR(engine->RestSeconds(), 0.5, 1e-9);
}

TEST_F(RestTest, ARestedFrameFallsDueWhereThe60HzOnesWould) {
    // The window's way: after a frame, skip to the first 1/60 s tick at or after the rest. The
    // waits resume in the frame of the same game time as when every frame runs.
    const auto run = [](bool rest) {
        engine::FixedStepDriver* driver = nullptr;
        auto owned = std::make_unique<engine::FixedStepDriver>();
        driver = owned.get();
        engine::ScopedService<Engine> e{std::make_unique<Engine>(engine::EngineDef{.driver = std::move(owned)})};
        Host& h = e->CreateObject("host").AddComponent<Host>();
        std::vector<double> resumed;
        h.StartTask([](Engine& engine, std::vector<double>& out) -> Task {
            for (double wait : {0.5, 1.25, 0.1}) {
                co_await WaitSeconds(wait);
                out.push_back(engine.GetTime().time);
            }
        }(*e, resumed));
        int frames = 0;
        while (resumed.size() < 3 && frames < 1000) {
            const double step = 1.0 / 60;
            const double r = rest ? e->RestSeconds() : 0;
            driver->SetStep(r > step ? step * std::ceil(r / step - 1e-6) : step);
            e->Step();
            ++frames;
        }
        return std::make_pair(resumed, frames);
    };
    const auto [every, allFrames] = run(false);
    const auto [rested, fewFrames] = run(true);
    ASSERT_EQ(every.size(), 3u);
    ASSERT_EQ(rested.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(rested[i], every[i], 1e-6) << i;
    EXPECT_LT(fewFrames, 12);
    EXPECT_GT(allFrames, 100);
}

TEST_F(RestTest, AComponentsEmptyHooksAreCalledOnceAndItsOwnEveryFrame) {
    Spinner& spinner = engine->CreateObject("spinner").AddComponent<Spinner>();
    engine->CreateObject("plain").AddComponent<Host>();
    engine->StepFrames(5);
    EXPECT_EQ(spinner.updates, 5);
    EXPECT_EQ(engine->RestSeconds(), 0);
    // A component made after the walks learnt which hooks are empty still gets its own.
    Spinner& late = engine->CreateObject("late").AddComponent<Spinner>();
    engine->StepFrames(2);
    EXPECT_EQ(late.updates, 2);
    late.Owner().Destroy();
    spinner.Owner().Destroy();
    engine->Step();
    EXPECT_EQ(engine->RestSeconds(), REST_FOREVER);
}

TEST(RealTimeDriver, AnnouncedRestIsNotCutAsAStall) {
    engine::RealTimeDriver driver(0.1);
    driver.NextFrameSeconds();  // the first frame is 0
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_DOUBLE_EQ(driver.NextFrameSeconds(), 0.1);  // a stall counts the cap
    driver.Resting(0.2);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_GE(driver.NextFrameSeconds(), 0.149);  // the rest counts in full
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_DOUBLE_EQ(driver.NextFrameSeconds(), 0.1);  // once
}

TEST(Engine, WakeCallsTheHandlerFromAnyThread) {
    Engine engine;
    std::atomic<int> woken{0};
    engine.Wake();  // no handler: nothing
    engine.SetWakeHandler([&woken] { ++woken; });
    std::thread worker([&engine] { engine.Wake(); });
    worker.join();
    engine.SetWakeHandler(nullptr);
    engine.Wake();
    EXPECT_EQ(woken.load(), 1);
}

}  // namespace rest_test
