/*
 * Pins down when component hooks run: on adding, activating, disabling, destroying and
 * reparenting, and within a frame. Journal components write their hooks into one list held by the
 * fixture, and a test steps the engine and compares what was written since it last looked. The
 * fixture's fixed step equals its 1/60 s frame, so a started component gets exactly one fixed
 * update a frame and the expected lists stay exact. Objects come from the free CreateObject, which
 * uses the engine service the fixture holds.
 */
#include "engine/core/component.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/component_registry.h"
#include "engine/core/engine.h"

using engine::Engine;
using engine::SceneObject;

namespace {

// Writes every hook it hears into a shared journal as "name:Hook".
struct Journal : engine::Component {
    // Not owned. The list must outlive the component, since OnDestroy still writes to it.
    std::vector<std::string>* journal = nullptr;
    std::string tag;
    Journal(std::vector<std::string>* j, std::string t) : journal(j), tag(std::move(t)) {}
    void Note(const char* hook) { journal->push_back(tag + ":" + hook); }
    void OnAwake() override { Note("Awake"); }
    void OnEnable() override { Note("Enable"); }
    void OnStart() override { Note("Start"); }
    void OnUpdate() override { Note("Update"); }
    void OnFixedUpdate() override { Note("Fixed"); }
    void OnLateUpdate() override { Note("Late"); }
    void OnDisable() override { Note("Disable"); }
    void OnDestroy() override { Note("Destroy"); }
    void OnApplicationPause(bool p) override { Note(p ? "Pause" : "Resume"); }
    void OnApplicationFocus(bool f) override { Note(f ? "Focus" : "Blur"); }
    void OnParentChanged() override { Note("Parent"); }
};

struct LifecycleTest : ::testing::Test {
    std::vector<std::string> journal;  // before the engine: its teardown still writes here
    engine::ScopedService<Engine> engine{
        std::make_unique<Engine>(engine::EngineDef{.fixedDeltaTime = 1.0f / 60})};
    Journal& Add(SceneObject& o, const std::string& tag) { return o.AddComponent<Journal>(&journal, tag); }
    // Hands over the lines and leaves the journal empty, so each check sees only what happened
    // since the previous one. A bare call throws away the lines of the set-up.
    std::vector<std::string> Take() { return std::exchange(journal, {}); }
};

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(LifecycleTest, AFrameRunsTheHooksInOrder) {
    SceneObject& o = engine::CreateObject("o");
    Add(o, "a");
    // Awake and Enable run inside AddComponent when the object is active, before any frame.
    EXPECT_EQ(Take(), (Lines{"a:Awake", "a:Enable"}));
    engine->Step();
    // Fixed steps come before Start, and a component's first fixed step waits until it has started.
    EXPECT_EQ(Take(), (Lines{"a:Start", "a:Update", "a:Late"}));
    engine->Step();
    EXPECT_EQ(Take(), (Lines{"a:Fixed", "a:Update", "a:Late"}));
}

TEST_F(LifecycleTest, AnInactiveObjectWakesWhenFirstActivatedParentBeforeChildren) {
    SceneObject& parent = engine::CreateObject("p");
    parent.SetActive(false);
    SceneObject& child = engine::CreateObject("c", &parent);
    Add(child, "child");
    // Added after the child's component on purpose: the wake order below has the parent first, so
    // it follows the tree and not the order of adding.
    Add(parent, "parent");
    engine->Step();
    EXPECT_TRUE(Take().empty());

    parent.SetActive(true);
    EXPECT_EQ(Take(), (Lines{"parent:Awake", "parent:Enable", "child:Awake", "child:Enable"}));
    parent.SetActive(false);
    EXPECT_EQ(Take(), (Lines{"parent:Disable", "child:Disable"}));
    parent.SetActive(true);
    // No second Awake: it runs once in a component's life, while Enable runs at each activation.
    EXPECT_EQ(Take(), (Lines{"parent:Enable", "child:Enable"}));
}

TEST_F(LifecycleTest, DisabledComponentsAwakeButNeitherEnableNorUpdate) {
    SceneObject& o = engine::CreateObject("o");
    o.SetActive(false);
    Journal& j = Add(o, "j");
    j.SetEnabled(false);
    o.SetActive(true);
    engine->Step();
    EXPECT_EQ(Take(), (Lines{"j:Awake"}));
    j.SetEnabled(true);
    engine->Step();
    // Start was held back until the component was enabled. No Fixed appears, because the fixed
    // step of this frame came before that Start.
    EXPECT_EQ(Take(), (Lines{"j:Enable", "j:Start", "j:Update", "j:Late"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredAndRunsChildrenBeforeParents) {
    SceneObject& parent = engine::CreateObject("p");
    SceneObject& child = engine::CreateObject("c", &parent);
    Add(parent, "parent");
    Add(child, "child");
    engine->Step();
    Take();

    parent.Destroy();
    // Destroy only marks the object; no hook runs until the next frame reaches its end.
    EXPECT_TRUE(Take().empty());
    engine->Step();
    // Marked objects still update within the frame; then the whole tree is disabled, then destroyed.
    EXPECT_EQ(Take(),
              (Lines{"parent:Fixed", "child:Fixed", "parent:Update", "child:Update", "parent:Late",
                     "child:Late", "parent:Disable", "child:Disable", "child:Destroy", "parent:Destroy"}));
    EXPECT_EQ(engine->ActiveScene().ObjectCount(), 0u);
}

TEST_F(LifecycleTest, DestroyingOneComponentLeavesTheObject) {
    SceneObject& o = engine::CreateObject("o");
    Journal& a = Add(o, "a");
    Add(o, "b");
    a.Destroy();
    engine->Step();
    EXPECT_EQ(o.Components().size(), 1u);
    // The lines of "b" are mixed in here, so the test counts the lines of "a" instead of comparing
    // the whole list.
    const Lines lines = Take();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "a:Destroy"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "a:Update"), 0);  // never started
}

TEST_F(LifecycleTest, ComponentsAddedDuringUpdateStartNextFrame) {
    struct Spawner : engine::Component {
        std::vector<std::string>* journal;
        bool spawned = false;
        explicit Spawner(std::vector<std::string>* j) : journal(j) {}
        void OnUpdate() override {
            // Without this flag each frame would add one more component, and the second frame
            // would show a new Awake among the expected lines.
            if (spawned) return;
            spawned = true;
            Owner().AddComponent<Journal>(journal, "late");
        }
    };
    SceneObject& o = engine::CreateObject("o");
    o.AddComponent<Spawner>(&journal);
    engine->Step();
    // Adding wakes and enables at once, even in the middle of a walk. The Start phase of this
    // frame has already passed, so Start and Update wait for the next one.
    EXPECT_EQ(Take(), (Lines{"late:Awake", "late:Enable"}));
    engine->Step();
    EXPECT_EQ(Take(), (Lines{"late:Start", "late:Update", "late:Late"}));
}

// Which started components a walk runs is decided as it reaches each: one that another's update
// switches on later in the list runs in that same walk, one switched off does not.
TEST_F(LifecycleTest, AComponentSwitchedDuringAWalkIsRunOrSkippedWhereItStands) {
    struct Switcher : engine::Component {
        engine::Component* on = nullptr;
        engine::Component* off = nullptr;
        bool done = false;
        void OnUpdate() override {
            // The pointers are still null in the first frame, which only serves to start the
            // components, so the switch waits until the test has set them.
            if (done || !on) return;
            done = true;
            on->SetEnabled(true);
            off->SetEnabled(false);
        }
    };
    SceneObject& o = engine::CreateObject("o");
    Switcher& switcher = o.AddComponent<Switcher>();
    Journal& later = Add(o, "later");
    Journal& gone = Add(o, "gone");
    engine->Step();  // all started
    later.SetEnabled(false);
    Take();
    switcher.on = &later;
    switcher.off = &gone;
    engine->Step();
    // The fixed phase comes first, while "later" is still off, so only "gone" runs there. The
    // switcher was added first, so its update turns "later" on and "gone" off before the walk
    // reaches either. "later" then updates without a Start, having started in the first frame.
    EXPECT_EQ(Take(), (Lines{"gone:Fixed", "later:Enable", "gone:Disable", "later:Update", "later:Late"}));
}

TEST_F(LifecycleTest, PauseAndFocusReachActiveComponentsAndTheStreams) {
    SceneObject& o = engine::CreateObject("o");
    Add(o, "on");
    SceneObject& off = engine::CreateObject("off");
    off.SetActive(false);
    Add(off, "off");
    std::vector<bool> focusSeen;
    // The subscription is kept in a variable so that it stays alive through the calls below.
    auto sub = engine->FocusChanged().Subscribe([&](bool f) { focusSeen.push_back(f); });

    engine->SetApplicationFocus(false);
    engine->SetApplicationFocus(false);  // no change, no event
    engine->SetApplicationPause(true);
    engine->SetApplicationPause(false);
    engine->SetApplicationFocus(true);
    // "off" appears nowhere: its object was inactive when it was added, so it never woke and hears
    // neither pause nor focus.
    EXPECT_EQ(Take(), (Lines{"on:Awake", "on:Enable", "on:Blur", "on:Pause", "on:Resume", "on:Focus"}));
    EXPECT_EQ(focusSeen, (std::vector<bool>{false, true}));
}

TEST_F(LifecycleTest, SubscriptionsEndWithTheirComponentOrObject) {
    engine::rx::Subject<int> numbers;
    int heardByComponent = 0;
    int heardByObject = 0;
    SceneObject& o = engine::CreateObject("o");
    Journal& j = Add(o, "j");
    // AddTo ties the subscription to the life of what it is given: here the component, on the next
    // line the whole object.
    numbers.Subscribe([&](int) { ++heardByComponent; }).AddTo(j);
    numbers.Subscribe([&](int) { ++heardByObject; }).AddTo(o);
    numbers.OnNext(1);
    j.Destroy();
    // Destroy is deferred, so the subscription ends only once this frame has run. The component
    // has heard just 1 by then, while the object goes on to hear 2 and is gone before 3.
    engine->Step();
    numbers.OnNext(2);
    o.Destroy();
    engine->Step();
    numbers.OnNext(3);
    EXPECT_EQ(heardByComponent, 1);
    EXPECT_EQ(heardByObject, 2);
}

TEST_F(LifecycleTest, FixedStepsFollowGameTime) {
    // 1/60 s frames with 1/50 s fixed steps: 50 fixed steps in 60 frames.
    engine::ScopedService<Engine> local(std::make_unique<Engine>());
    struct Counter : engine::Component {
        int fixed = 0;
        void OnFixedUpdate() override { ++fixed; }
    };
    Counter& c = local->CreateObject("o").AddComponent<Counter>();
    local->StepFrames(61);  // the first frame starts it
    // After the starting frame, 60 frames of 1/60 s make 1 s of game time, and 1 s holds 50 steps
    // of 0.02 s.
    EXPECT_EQ(c.fixed, 50);
}

TEST_F(LifecycleTest, ComponentRegistryAddsComponentsByTypeName) {
    struct Widget : engine::Component {};
    engine::ComponentRegistry registry;
    registry.Register<Widget>("Widget");
    SceneObject& o = engine::CreateObject("o");
    EXPECT_NE(registry.Add(o, "Widget"), nullptr);
    EXPECT_EQ(registry.Add(o, "Gadget"), nullptr);
    EXPECT_NE(o.GetComponent<Widget>(), nullptr);
    // Still one component, so asking for the unknown "Gadget" added nothing to the object.
    EXPECT_EQ(o.Components().size(), 1u);
    EXPECT_EQ(registry.Names(), (std::vector<std::string>{"Widget"}));
}

TEST_F(LifecycleTest, ReparentingTellsTheMovedObjectAndEverythingBelowIt) {
    SceneObject& a = engine::CreateObject("a");
    SceneObject& b = engine::CreateObject("b");
    SceneObject& child = engine::CreateObject("child", &b);
    Add(b, "b");
    Add(child, "child");
    Add(a, "a");
    Take();
    b.SetParent(&a);
    b.SetParent(&a);  // no move, no news
    // The moved object hears first, then its child, whose own parent is unchanged. The new parent
    // "a" hears nothing, and neither does anyone on the second, idle SetParent.
    EXPECT_EQ(Take(), (Lines{"b:Parent", "child:Parent"}));
}
