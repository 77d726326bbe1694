/*
 * Drives the Engine frame by frame and checks what it promises around components: the order of
 * phases, the clocks, scene loading, native messages and shutdown. Systems added to a phase act as
 * probes that record when they ran or what they saw. Tag components count wakes and destructions
 * into variables of the test. Scene changes are checked both between frames, where they take
 * effect at once, and inside a frame, where they wait for its end.
 */
#include "engine/core/engine.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"

using engine::Engine;
using engine::FramePhase;
using engine::SceneObject;

namespace {

// Both counters are optional and belong to the test, which must keep them alive as long as the
// component can still wake or be destroyed.
struct Tag : engine::Component {
    int* awoken = nullptr;
    int* destroyed = nullptr;
    void OnAwake() override {
        if (awoken) ++*awoken;
    }
    void OnDestroy() override {
        if (destroyed) ++*destroyed;
    }
};

struct EngineFixture : ::testing::Test {
    engine::ScopedService<Engine> engine{std::make_unique<Engine>()};
};

}  // namespace

TEST(Engine, SystemsRunInTheFramesOrder) {
    // One fixed step a frame, so that the fixed-step systems run in the first frame too.
    engine::ScopedService<Engine> engine{
        std::make_unique<Engine>(engine::EngineDef{.fixedDeltaTime = 1.0f / 60})};
    std::vector<std::string> seen;
    // Registered out of order on purpose, so the order seen can only come from the engine's phases
    // and not from the order of AddSystem.
    const FramePhase phases[] = {FramePhase::Flush,       FramePhase::Messages, FramePhase::Render,
                                 FramePhase::Tasks,       FramePhase::Input,    FramePhase::EndOfFrame,
                                 FramePhase::SceneSwitch, FramePhase::Sweep,    FramePhase::LateUpdate,
                                 FramePhase::Update,      FramePhase::Start,    FramePhase::FixedUpdate};
    // p is captured by value because the loop variable is gone by the time the system runs.
    for (FramePhase p : phases) engine->AddSystem(p, [&seen, p] { seen.push_back(engine::ToString(p)); });
    engine->Step();
    EXPECT_EQ(seen, (std::vector<std::string>{"Messages", "Input", "FixedUpdate", "Start", "Update", "Tasks",
                                              "LateUpdate", "Render", "EndOfFrame", "Sweep", "SceneSwitch",
                                              "Flush"}));
}

TEST_F(EngineFixture, ARemovedSystemStopsRunningEvenFromInsideItsOwnRun) {
    int runs = 0;
    // Declared before the lambda, which captures it by reference: the id is known only after
    // AddSystem returns, but the system first runs later, in StepFrames.
    Engine::SystemId id = 0;
    id = engine->AddSystem(FramePhase::Render, [&] {
        ++runs;
        engine->RemoveSystem(id);
    });
    engine->StepFrames(3);
    EXPECT_EQ(runs, 1);
}

TEST_F(EngineFixture, TimeAdvancesByTheFixedStep) {
    engine->StepFrames(60);
    const engine::Time& t = engine->GetTime();
    EXPECT_EQ(t.frameCount, 60u);
    EXPECT_NEAR(t.time, 1.0, 1e-9);
    EXPECT_NEAR(t.deltaTime, 1.0 / 60, 1e-7);
    // A paused game keeps the real-time clock going.
    engine->SetTimeScale(0);
    engine->StepFrames(60);
    // Another 60 frames at scale 0 add nothing to game time, which stays at 1.0, while the
    // real-time clock goes from 1.0 to 2.0.
    EXPECT_NEAR(engine->GetTime().time, 1.0, 1e-9);
    EXPECT_NEAR(engine->GetTime().realtimeSinceStartup, 2.0, 1e-9);
    EXPECT_EQ(engine->GetTime().deltaTime, 0.0f);
}

TEST_F(EngineFixture, LoadSceneReplacesTheActiveSceneAndKeepsSurvivors) {
    int awoken = 0;
    int destroyed = 0;
    engine->RegisterScene("Boot", [](engine::Scene& scene) { scene.CreateObject("BootThing"); });
    engine->RegisterScene("GameScene", [&](engine::Scene& scene) {
        Tag& tag = scene.CreateObject("StageManager").AddComponent<Tag>();
        tag.awoken = &awoken;  // set after AddComponent: the builder's components wake after it returns
    });
    ASSERT_TRUE(engine->LoadScene("Boot"));
    SceneObject& keeper = engine::CreateObject("AdObject");
    keeper.AddComponent<Tag>().destroyed = &destroyed;
    engine::DontDestroyOnLoad(keeper);
    // Shares its counter with the survivor, so a count of 1 after the switch means exactly one of
    // the two was destroyed.
    engine::FindObject("BootThing")->AddComponent<Tag>().destroyed = &destroyed;

    ASSERT_TRUE(engine->LoadScene("GameScene"));
    EXPECT_EQ(awoken, 1);
    EXPECT_EQ(destroyed, 1);  // the boot scene's object, not the survivor
    EXPECT_EQ(engine->ActiveScene().Name(), "GameScene");
    EXPECT_NE(engine::FindObject("AdObject"), nullptr);
    EXPECT_EQ(engine::FindObject("BootThing"), nullptr);
    // The survivor's Tag and the one on the new StageManager; the boot scene's is gone.
    EXPECT_EQ(engine::FindObjectsOfType<Tag>().size(), 2u);
}

TEST_F(EngineFixture, LoadSceneInsideAFrameSwitchesAtItsEnd) {
    engine->RegisterScene("Next", [](engine::Scene& scene) { scene.CreateObject("n"); });
    std::string sceneDuringLateUpdate;
    engine->AddSystem(FramePhase::Update, [&] {
        // LoadScene is asked for in the first frame only. The later phases of that frame must
        // still see the old scene, "Main", which the engine starts with.
        if (engine->GetTime().frameCount == 1) engine->LoadScene("Next");
    });
    engine->AddSystem(FramePhase::LateUpdate, [&] { sceneDuringLateUpdate = engine->ActiveScene().Name(); });
    engine->Step();
    EXPECT_EQ(sceneDuringLateUpdate, "Main");
    EXPECT_EQ(engine->ActiveScene().Name(), "Next");
}

TEST_F(EngineFixture, BackgroundLoadHoldsActivationAtNinetyPercent) {
    int awoken = 0;
    engine->RegisterScene("GameScene", [&](engine::Scene& scene) {
        scene.CreateObject("StageManager").AddComponent<Tag>().awoken = &awoken;
    });
    std::shared_ptr<engine::SceneLoadOperation> op = engine->LoadSceneAsync("GameScene");
    ASSERT_TRUE(op);
    // Set before any frame runs, otherwise the scene could activate before the test sees it held
    // back.
    op->allowSceneActivation = false;
    EXPECT_EQ(op->Progress(), 0.0f);

    engine->StepFrames(10);
    // Ten frames are enough to finish the building. Progress then stays at 0.9, the last tenth
    // being the activation itself.
    EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
    EXPECT_FALSE(op->IsDone());
    EXPECT_EQ(awoken, 0);  // built but not woken, and not found
    EXPECT_EQ(engine::FindObject("StageManager"), nullptr);
    EXPECT_EQ(engine->ActiveScene().Name(), "Main");

    op->allowSceneActivation = true;
    // The switch happens within a single frame once it is allowed, and only then is the
    // StageManager's component woken.
    engine->Step();
    EXPECT_TRUE(op->IsDone());
    EXPECT_EQ(op->Progress(), 1.0f);
    EXPECT_EQ(awoken, 1);
    EXPECT_EQ(engine->ActiveScene().Name(), "GameScene");
    EXPECT_NE(engine::FindObject("StageManager"), nullptr);
}

TEST_F(EngineFixture, UnknownScenesAreRefusedWithAnError) {
    engine::LogCapture log;
    EXPECT_FALSE(engine->LoadScene("Nowhere"));
    EXPECT_EQ(engine->LoadSceneAsync("Nowhere"), nullptr);
    // Both ways of loading log the refusal, one line each, besides returning false or null.
    EXPECT_EQ(log.Count("no scene named 'Nowhere'"), 2u);
}

TEST_F(EngineFixture, NativeMessagesReachTheNamedObjectAtTheStartOfTheNextFrame) {
    SceneObject& ad = engine::CreateObject("AdObject");
    std::vector<std::string> got;
    std::string phaseAtDelivery;
    ad.AddComponent<Tag>().AddMessageHandler("onVideoReward", [&](const std::string& text) {
        got.push_back(text);
        phaseAtDelivery = engine::ToString(engine->CurrentPhase());
    });
    std::thread native([&] { engine->Messages().Post("AdObject", "onVideoReward", "{\"ok\":1}"); });
    // Joining first makes sure that the message has been posted, so the empty list below shows
    // that delivery waits for a frame and not that the thread was slow.
    native.join();
    EXPECT_TRUE(got.empty());

    engine::LogCapture log;
    engine->Messages().Post("AdObject", "onNothing", "x");
    engine->Messages().Post("Nobody", "onVideoReward", "y");
    // Delivers all three messages. The one without a handler does not hold up the one after it,
    // which gets its own log line for the unknown object.
    engine->Step();
    EXPECT_EQ(got, (std::vector<std::string>{"{\"ok\":1}"}));
    EXPECT_EQ(phaseAtDelivery, "Messages");
    EXPECT_TRUE(log.Contains("'AdObject' has no handler for 'onNothing'"));
    EXPECT_TRUE(log.Contains("no scene object 'Nobody'"));
}

TEST_F(EngineFixture, ShutdownTellsListenersThenDestroysEverything) {
    int destroyed = 0;
    bool quitSeen = false;
    engine::CreateObject("a").AddComponent<Tag>().destroyed = &destroyed;
    SceneObject& keeper = engine::CreateObject("keeper");
    keeper.AddComponent<Tag>().destroyed = &destroyed;
    engine::DontDestroyOnLoad(keeper);
    // Records more than the call: it is true only if nothing had been destroyed yet when the
    // listener ran.
    auto sub = engine->Quitting().Subscribe([&] { quitSeen = destroyed == 0; });
    engine->Shutdown();
    EXPECT_TRUE(quitSeen);
    // Two, because shutdown also destroys the object that DontDestroyOnLoad keeps across scene
    // changes.
    EXPECT_EQ(destroyed, 2);
}
