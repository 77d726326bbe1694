/*
 * Pins down the frame on which a coroutine task resumes and how it ends: done, failed, cancelled
 * or refused. The tests start coroutines on a Host component, advance the engine by hand with Step
 * or StepFrames, then compare logs, counters and TaskHandle states with exact expectations.
 * StartTask runs a body at once up to its first wait, so whatever comes after that needs a step.
 * Bodies that capture do so by reference, so their lambdas are kept in named locals that outlive
 * the stepping.
 */
#include "engine/task/task.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"

using engine::Engine;
using engine::task::EndOfFrame;
using engine::task::NextFrame;
using engine::task::Task;
using engine::task::TaskHandle;
using engine::task::TaskState;
using engine::task::WaitSeconds;
using engine::task::WaitSecondsRealtime;

namespace {

struct Host : engine::Component {};

struct TaskTest : ::testing::Test {
    // Members are initialised in declaration order, so the engine must stand above host, whose
    // initialiser creates an object through it.
    engine::ScopedService<Engine> engine{std::make_unique<Engine>()};
    Host& host = engine->CreateObject("host").AddComponent<Host>();
    std::uint64_t Frame() const { return engine->GetTime().frameCount; }
};

}  // namespace

TEST_F(TaskTest, HelloTask) {
    std::vector<std::string> steps;
    // The coroutine reaches its captures through the closure object, so the lambda needs a name.
    // Started from a temporary, it would resume in Step with its closure already gone.
    auto greet = [&]() -> Task {
        steps.push_back("hello");
        co_await NextFrame();
        steps.push_back("world");
    };
    TaskHandle t = host.StartTask(greet());
    EXPECT_EQ(steps, (std::vector<std::string>{"hello"}));  // runs at once up to its first wait
    engine->Step();
    EXPECT_EQ(steps, (std::vector<std::string>{"hello", "world"}));
    EXPECT_EQ(t.State(), TaskState::Done);
}

TEST(Task, WaitsResumeOnTheRightFrame) {
    // Started before frame 1 (time 0), with 1/60 s frames. The bodies take what they use as
    // parameters: those live in the coroutine frame, whereas a lambda's captures die with the lambda.
    using Body = Task (*)(const Engine&, std::uint64_t&);
    struct Case {
        const char* name;
        // A lambda without captures converts to this plain function pointer, so the table holds no
        // closure that a suspended body could depend on.
        Body body;
        std::uint64_t frame;  // the frame in which the wait ends
    };
    const Case cases[] = {
        {"next frame",
         [](const Engine& e, std::uint64_t& at) -> Task {
             co_await NextFrame();
             at = e.GetTime().frameCount;
         },
         1},
        {"two frames",
         [](const Engine& e, std::uint64_t& at) -> Task {
             co_await NextFrame();
             co_await NextFrame();
             at = e.GetTime().frameCount;
         },
         2},
        {"0.5 s",
         [](const Engine& e, std::uint64_t& at) -> Task {
             // 0.5 s divided by 1/60 s is 30 frames.
             co_await WaitSeconds(0.5);
             at = e.GetTime().frameCount;
         },
         30},
        {"1 s is exactly 60 frames",
         [](const Engine& e, std::uint64_t& at) -> Task {
             // Sixty steps must add up to the full second. If rounding left the clock a hair short
             // of it, the wait would run on into frame 61.
             co_await WaitSeconds(1.0);
             at = e.GetTime().frameCount;
         },
         60},
        {"0.51 s ends on the frame after",
         [](const Engine& e, std::uint64_t& at) -> Task {
             // 0.51 s is 30.6 frames, and a wait ends on the first frame at or after its time,
             // here 31.
             co_await WaitSeconds(0.51);
             at = e.GetTime().frameCount;
         },
         31},
        {"0 s is the next frame",
         [](const Engine& e, std::uint64_t& at) -> Task {
             // A zero wait still suspends. Were it to go straight on, the body would finish inside
             // StartTask, before frame 1.
             co_await WaitSeconds(0);
             at = e.GetTime().frameCount;
         },
         1},
        {"end of frame",
         [](const Engine& e, std::uint64_t& at) -> Task {
             co_await EndOfFrame();
             at = e.GetTime().frameCount;
         },
         1},
        {"real time",
         [](const Engine& e, std::uint64_t& at) -> Task {
             // Real time also advances by 1/60 s a step here, so 0.25 s is 15 frames however fast
             // the test itself runs.
             co_await WaitSecondsRealtime(0.25);
             at = e.GetTime().frameCount;
         },
         15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine for each case starts the frame count afresh, so the expected frames need no
        // offset from the case before.
        engine::ScopedService<Engine> fresh{std::make_unique<Engine>()};
        Host& h = fresh->CreateObject("h").AddComponent<Host>();
        std::uint64_t at = 0;
        h.StartTask(c.body(*fresh, at));
        // Stops as soon as the body has written its frame. The bound of 100 lies beyond the
        // longest wait, 60 frames, so a task that never resumes fails the comparison with 0
        // instead of hanging the test.
        for (int i = 0; i < 100 && at == 0; ++i) fresh->Step();
        EXPECT_EQ(at, c.frame);
    }
}

TEST_F(TaskTest, EndOfFrameWaitsSeeThisFramesRender) {
    std::vector<std::string> order;
    engine->AddSystem(engine::FramePhase::Render, [&] { order.push_back("render"); });
    auto afterRender = [&]() -> Task {
        co_await EndOfFrame();
        order.push_back("after render " + std::to_string(Frame()));
    };
    // Starting from the Update phase puts the wait in the middle of frame 1, before Render has
    // run. It must end in that same frame, which is why a single Step has to produce both log
    // entries.
    engine->AddSystem(engine::FramePhase::Update, [&] {
        if (Frame() == 1) host.StartTask(afterRender());
    });
    engine->Step();
    EXPECT_EQ(order, (std::vector<std::string>{"render", "after render 1"}));
}

TEST_F(TaskTest, GameTimeWaitsStandStillWhileTimeIsScaledToZero) {
    bool done = false;
    bool realDone = false;
    auto body2 = [&]() -> Task {
        co_await WaitSeconds(0.5);
        done = true;
    };
    host.StartTask(body2());
    auto body3 = [&]() -> Task {
        co_await WaitSecondsRealtime(0.5);
        realDone = true;
    };
    host.StartTask(body3());
    engine->SetTimeScale(0);
    // Sixty frames are 1 s of real time, twice what the real-time wait needs, while game time
    // gains nothing.
    engine->StepFrames(60);
    EXPECT_FALSE(done);
    EXPECT_TRUE(realDone);
    engine->SetTimeScale(1);
    // None of the 0.5 s was used up while the scale was 0, so the whole wait of 30 frames is still
    // to come.
    engine->StepFrames(30);
    EXPECT_TRUE(done);
}

TEST_F(TaskTest, NestedTasksRunInlineAndHandBackTheirEnd) {
    std::vector<std::string> log;
    auto child = [&](const char* name) -> Task {
        log.push_back(std::string(name) + " begins");
        co_await NextFrame();
        log.push_back(std::string(name) + " ends at " + std::to_string(Frame()));
    };
    auto parent = [&]() -> Task {
        // The child runs as part of this task: its first lines run without a frame in between, and
        // its end resumes the parent in the same frame. So "b begins" follows "a ends at 1"
        // directly, and two waits cost two frames in total.
        co_await child("a");
        co_await child("b");
        log.push_back("parent ends at " + std::to_string(Frame()));
    };
    TaskHandle t = host.StartTask(parent());
    engine->StepFrames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"a begins", "a ends at 1", "b begins", "b ends at 2",
                                             "parent ends at 2"}));
    EXPECT_EQ(t.State(), TaskState::Done);
}

TEST_F(TaskTest, AFailureLeavesThroughTheAwaitingTasksAndIsLogged) {
    engine::LogCapture log;
    bool caught = false;
    auto thrower = []() -> Task {
        co_await NextFrame();
        throw std::runtime_error("stage 999 has no picture");
    };
    // Nothing catches here, so the exception passes from the inner task through this one, which
    // ends as Failed with the exception's text as its error.
    auto body4 = [&]() -> Task { co_await thrower(); };
    TaskHandle uncaught = host.StartTask(body4());
    auto body5 = [&]() -> Task {
        // The inner task's exception comes out of the co_await expression, so an ordinary catch
        // around it works and this task ends as Done.
        try {
            co_await thrower();
        } catch (const std::runtime_error&) {
            caught = true;
        }
    };
    TaskHandle handled = host.StartTask(body5());
    engine->Step();
    EXPECT_EQ(uncaught.State(), TaskState::Failed);
    EXPECT_EQ(uncaught.Error(), "stage 999 has no picture");
    EXPECT_TRUE(log.Contains("task: a task failed: stage 999 has no picture"));
    EXPECT_EQ(handled.State(), TaskState::Done);
    EXPECT_TRUE(caught);
}

TEST_F(TaskTest, TasksStopWithTheirOwnersDeactivationOrDestruction) {
    struct Case {
        const char* name;
        // What is done to the task's object or component, between two frames.
        std::function<void(engine::SceneObject&, Host&)> act;
        bool stops;
        int ticks;  // frames the task saw in all
    };
    // Deactivation stops at once; destruction at the sweep, so the task still sees that frame.
    const Case cases[] = {
        {"object deactivated", [](engine::SceneObject& o, Host&) { o.SetActive(false); }, true, 1},
        {"parent deactivated", [](engine::SceneObject& o, Host&) { o.Parent()->SetActive(false); }, true, 1},
        {"object destroyed", [](engine::SceneObject& o, Host&) { o.Destroy(); }, true, 2},
        {"component destroyed", [](engine::SceneObject&, Host& h) { h.Destroy(); }, true, 2},
        {"StopTasks", [](engine::SceneObject&, Host& h) { h.StopTasks(); }, true, 1},
        {"component disabled only", [](engine::SceneObject&, Host& h) { h.SetEnabled(false); }, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::SceneObject& parent = engine->CreateObject("parent");
        engine::SceneObject& o = engine->CreateObject("o", &parent);
        Host& h = o.AddComponent<Host>();
        int ticks = 0;
        bool unwound = false;
        // Its destructor raises the flag, so the test can see when the coroutine's locals are
        // destroyed.
        struct Guard {
            bool* flag;
            ~Guard() { *flag = true; }
        };
        auto body6 = [&]() -> Task {
            Guard g{&unwound};
            // The loop has no end of its own, so the task can end only through what the case does
            // to it.
            for (;;) {
                co_await NextFrame();
                ++ticks;
            }
        };
        TaskHandle t = h.StartTask(body6());
        engine->Step();
        c.act(o, h);
        // One tick has been counted before the act. Two more frames make 3 if nothing stops the
        // task, 2 if it ends at the sweep of the next frame, and 1 if it ended at once.
        engine->StepFrames(2);
        EXPECT_EQ(t.State(), c.stops ? TaskState::Cancelled : TaskState::Running);
        EXPECT_EQ(ticks, c.ticks);
        EXPECT_EQ(unwound, c.stops);  // a stopped task's locals are destroyed
        // The task that survives its disabled component must end here, before the ticks, unwound
        // and body6 it refers to go out of scope.
        t.Stop();
        parent.Destroy();
        engine->Step();
    }
}

TEST_F(TaskTest, ATaskMayStopItselfOrDestroyItsOwnObject) {
    int after = 0;
    auto body7 = [&]() -> Task {
        co_await NextFrame();
        // A coroutine that is running cannot be torn down under its own feet, so the stop takes
        // hold at the next wait.
        host.StopTasks();
        ++after;  // runs to its next wait, then ends
        co_await NextFrame();
        ++after;
    };
    TaskHandle self = host.StartTask(body7());
    engine->StepFrames(3);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(self.State(), TaskState::Cancelled);

    engine::SceneObject& other = engine->CreateObject("other");
    Host& h = other.AddComponent<Host>();
    auto body8 = [&]() -> Task {
        co_await NextFrame();
        // The object goes at the end of this frame, so the wait below is not resumed and after
        // keeps the 1 from the first half of the test.
        other.Destroy();
        co_await NextFrame();
        ++after;
    };
    TaskHandle t = h.StartTask(body8());
    engine->StepFrames(3);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(t.State(), TaskState::Cancelled);
}

TEST_F(TaskTest, AwaitingAStartedTaskWaitsForItsEnd) {
    // A temporary lambda will do here: it captures nothing, so the suspended body has no need of
    // the closure.
    TaskHandle slow = host.StartTask([]() -> Task { co_await WaitSeconds(0.1); }());
    std::uint64_t joinedAt = 0;
    auto body9 = [&]() -> Task {
        co_await slow;
        joinedAt = Frame();
    };
    host.StartTask(body9());
    engine->StepFrames(10);
    // The waiting task resumes in the very frame in which the awaited one ends, not the one after.
    EXPECT_EQ(joinedAt, 6u);  // 0.1 s is frame 6
    // Awaiting one that has already ended goes straight on.
    bool straight = false;
    auto body10 = [&]() -> Task {
        co_await slow;
        straight = true;
    };
    host.StartTask(body10());
    // Checked without a Step in between: awaiting an ended task does not suspend.
    EXPECT_TRUE(straight);
}

TEST_F(TaskTest, StartingOnAnInactiveObjectIsRefused) {
    engine::LogCapture log;
    host.Owner().SetActive(false);
    bool ran = false;
    auto body11 = [&]() -> Task {
        ran = true;
        co_return;
    };
    // The call to body11 makes the coroutine before StartTask can refuse it. That ran stays false
    // shows that making a task runs none of its body.
    TaskHandle t = host.StartTask(body11());
    EXPECT_TRUE(t.IsEmpty());
    EXPECT_FALSE(ran);
    EXPECT_TRUE(log.Contains("cannot start a task on 'host'"));
}

TEST_F(TaskTest, WaitUntilChecksOncePerFrame) {
    int checks = 0;
    bool done = false;
    auto body12 = [&]() -> Task {
        // The condition is tested once on starting and then once a frame: check 1 inside
        // StartTask, 2 in frame 1, 3 in frame 2, where it holds and the task goes on.
        co_await engine::task::WaitUntil([&] { return ++checks == 3; });
        done = true;
    };
    host.StartTask(body12());
    engine->StepFrames(1);
    EXPECT_FALSE(done);
    engine->StepFrames(1);
    EXPECT_TRUE(done);
    EXPECT_EQ(checks, 3);
}
