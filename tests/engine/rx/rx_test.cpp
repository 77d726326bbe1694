/*
 * Pins down how values travel from a source, through operators, to a callback. A ReactiveProperty
 * pushes its current value on subscribing and then its changes, while a Subject pushes only what
 * is sent afterwards. The Subscription that comes back owns the link: disposing, overwriting or
 * destroying it ends the calls, so the tests keep it in a local for as long as they listen.
 * Subscribing, ending and even destroying the source from within a push are covered too. Only the
 * delay case needs an engine, whose game time it counts.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/rx/reactive_property.h"
#include "engine/rx/subject.h"

using engine::rx::Observable;
using engine::rx::Pair;
using engine::rx::ReactiveProperty;
using engine::rx::Subject;
using engine::rx::Subscription;
using engine::rx::Unit;

TEST(Rx, HelloObservableValue) {
    // 120 arrives on subscribing, before any SetValue.
    ReactiveProperty<int> coin(120);
    std::vector<int> shown;
    Subscription s = coin.Subscribe([&](int v) { shown.push_back(v); });
    coin.SetValue(130);
    coin.SetValue(130);  // the same value is not a change
    coin.SetValue(125);
    EXPECT_EQ(shown, (std::vector<int>{120, 130, 125}));
}

TEST(Rx, ANewlyAssignedObjectCountsAsAChange) {
    struct Skin {
        int id;
    };  // no ==: every assignment is a new object
    // Pointers do have ==, which compares addresses. One push on subscribing and one for the new
    // object make 2, and assigning the same pointer again adds none.
    ReactiveProperty<std::shared_ptr<Skin>> selected(std::make_shared<Skin>(Skin{1}));
    int pushes = 0;
    Subscription s = selected.Subscribe([&] { ++pushes; });
    selected.SetValue(std::make_shared<Skin>(Skin{1}));  // equal contents, another object
    selected.SetValue(selected.Value());                 // the same object
    // Skin itself cannot be compared, so even equal contents count as a change: one push on
    // subscribing plus one for the assignment.
    ReactiveProperty<Skin> byValue(Skin{1});
    int valuePushes = 0;
    Subscription t = byValue.Subscribe([&] { ++valuePushes; });
    byValue.SetValue(Skin{1});
    EXPECT_EQ(pushes, 2);
    EXPECT_EQ(valuePushes, 2);
}

TEST(Rx, SubjectsPushOnlyWhatComesAfterSubscribing) {
    Subject<std::string> drawEnd;
    drawEnd.OnNext("before");
    std::vector<std::string> heard;
    // The view only passes the stream on. An observer added through it is counted by the subject,
    // which is why HasObservers turns false after Dispose.
    Observable<std::string> view = drawEnd.AsObservable();
    Subscription s = view.Subscribe([&](const std::string& v) { heard.push_back(v); });
    drawEnd.OnNext("stroke");
    s.Dispose();
    drawEnd.OnNext("after");
    EXPECT_EQ(heard, (std::vector<std::string>{"stroke"}));
    EXPECT_FALSE(drawEnd.HasObservers());
}

TEST(Rx, SubscriptionsEndWhenTheirHolderGoes) {
    Subject<Unit> clicked;
    int clicks = 0;
    {
        Subscription s = clicked.Subscribe([&] { ++clicks; });
        clicked.OnNext();
    }
    clicked.OnNext();
    Subscription kept = clicked.Subscribe([&] { ++clicks; });
    // Moving hands the link over without ending it, so the next click still counts, and exactly
    // once. With the click inside the block that makes 2.
    Subscription moved = std::move(kept);
    clicked.OnNext();
    moved = Subscription();  // overwriting ends it too
    clicked.OnNext();
    EXPECT_EQ(clicks, 2);
}

// Push 1 reaches first, which ends second and adds late. Second is skipped, late has to wait for
// the next push, and self runs once and ends itself. Push 2 therefore reaches only first and late,
// in the order they subscribed.
TEST(Rx, SubscribingAndEndingDuringAPushIsSafe) {
    Subject<int> s;
    std::vector<std::string> log;
    // These are declared ahead of the callbacks that capture them by reference, and filled in
    // before the first push.
    Subscription second;
    Subscription late;
    Subscription first = s.Subscribe([&](int v) {
        log.push_back("first " + std::to_string(v));
        second.Dispose();  // not called again, even later in this push
        // Without this check the second push would replace late with a new subscription, and "late
        // 2" would be missing from the log.
        if (!late.IsActive()) late = s.Subscribe([&](int w) { log.push_back("late " + std::to_string(w)); });
    });
    second = s.Subscribe([&](int v) { log.push_back("second " + std::to_string(v)); });
    Subscription self;
    self = s.Subscribe([&](int v) {
        log.push_back("self " + std::to_string(v));
        self.Dispose();  // ends itself while running
    });
    s.OnNext(1);
    s.OnNext(2);
    EXPECT_EQ(log, (std::vector<std::string>{"first 1", "self 1", "first 2", "late 2"}));
}

// The first callback destroys the subject while its OnNext is still running. The second callback
// must still get the value, so the push cannot rely on the subject's own members after a callback
// returns.
TEST(Rx, TheStreamMayDieInsideItsOwnPush) {
    auto owner = std::make_unique<Subject<int>>();
    int heard = 0;
    Subscription a = owner->Subscribe([&](int) {
        ++heard;
        owner.reset();
    });
    Subscription b = owner->Subscribe([&](int) { ++heard; });
    owner->OnNext(1);
    EXPECT_EQ(heard, 2);
    a.Dispose();  // after the stream died: nothing happens
}

// Every operator sees the same stream: 0 on subscribing, then 1, 2, 3, 2, 4.
TEST(Rx, OperatorsShapeTheStream) {
    using Values = std::vector<int>;
    struct Case {
        const char* name;
        std::function<Observable<int>(Observable<int>)> op;
        Values expected;
    };
    const Case cases[] = {
        {"Where", [](Observable<int> o) { return o.Where([](int v) { return v % 2 == 0; }); }, {0, 2, 2, 4}},
        {"Select",
         [](Observable<int> o) { return o.Select([](int v) { return v * 10; }); },
         {0, 10, 20, 30, 20, 40}},
        {"Skip", [](Observable<int> o) { return o.Skip(2); }, {2, 3, 2, 4}},
        {"First", [](Observable<int> o) { return o.First(); }, {0}},
        {"Skip then First", [](Observable<int> o) { return o.Skip(3).First(); }, {3}},
        {"Take", [](Observable<int> o) { return o.Take(3); }, {0, 1, 2}},
        {"Pairwise rises",
         [](Observable<int> o) {
             return o.Pairwise()
                 .Where([](const Pair<int>& p) { return p.current > p.previous; })
                 .Select([](const Pair<int>& p) { return p.current; });
         },
         {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReactiveProperty<int> value(0);  // the current 0 is pushed on subscription
        Values got;
        // The observable made by the operators is a temporary that is gone after this line, so the
        // subscription alone has to keep the chain working. In the First case the chain is already
        // finished before Subscribe returns, because the current 0 is pushed inside it.
        Subscription s = c.op(value.AsObservable()).Subscribe([&](int v) { got.push_back(v); });
        for (int v : {1, 2, 3, 2, 4}) value.SetValue(v);
        EXPECT_EQ(got, c.expected);
    }
}

TEST(Rx, PairwiseAndBufferSlideOverTheValues) {
    Subject<int> s;
    std::vector<std::pair<int, int>> pairs;
    std::vector<std::vector<int>> buffers;
    Subscription a = s.AsObservable().Pairwise().Subscribe(
        [&](const Pair<int>& p) { pairs.emplace_back(p.previous, p.current); });
    // Windows of two values, moving on by one. The first value alone fills no window, so three
    // values give two buffers.
    Subscription b =
        s.AsObservable().Buffer(2, 1).Subscribe([&](const std::vector<int>& v) { buffers.push_back(v); });
    for (int v : {5, 7, 9}) s.OnNext(v);
    EXPECT_EQ(pairs, (std::vector<std::pair<int, int>>{{5, 7}, {7, 9}}));
    EXPECT_EQ(buffers, (std::vector<std::vector<int>>{{5, 7}, {7, 9}}));
}

TEST(Rx, FirstLetsGoOfItsSourceAndEachSubscriptionCountsForItself) {
    Subject<Unit> animEnd;
    int a = 0;
    int b = 0;
    // Holds no count of its own: each Subscribe starts a new one. The second subscriber therefore
    // hears the second event, although the first subscriber has already used up its own.
    Observable<Unit> once = animEnd.AsObservable().First();
    Subscription sa = once.Subscribe([&] { ++a; });
    animEnd.OnNext();
    EXPECT_FALSE(animEnd.HasObservers());
    Subscription sb = once.Subscribe([&] { ++b; });
    animEnd.OnNext();
    animEnd.OnNext();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
}

TEST(Rx, DelayUsesGameTimeAndDropsWhatIsOnItsWayWhenEnded) {
    // Delay needs a running engine for its clock. Declared first, it is destroyed last, after the
    // subscriptions that may still have values waiting.
    engine::ScopedService<engine::Engine> engine{std::make_unique<engine::Engine>()};
    Subject<Unit> animEnd;
    std::vector<std::uint64_t> frames;
    // First lets go of the subject as soon as the event passes, yet the value waiting in Delay
    // must still arrive. At 60 frames a second 0.2 s is 12 frames, so 10 + 12 = 22.
    Subscription s = animEnd.AsObservable().First().Delay(0.2).Subscribe(
        [&] { frames.push_back(engine->GetTime().frameCount); });
    engine->StepFrames(10);
    animEnd.OnNext();  // at frame 10 (t = 1/6 s): due at frame 22
    animEnd.OnNext();  // First already let go
    engine->StepFrames(20);
    EXPECT_EQ(frames, (std::vector<std::uint64_t>{22}));

    // Operators after the delay keep their count across the delayed values.
    Subject<int> pulses;
    std::vector<int> afterSkip;
    Subscription k =
        pulses.AsObservable().Delay(0.05).Skip(1).Subscribe([&](int v) { afterSkip.push_back(v); });
    // One value per frame against a delay of about three frames, so several are on their way at
    // once. Skip must count across them and drop only the 1.
    for (int v : {1, 2, 3}) {
        pulses.OnNext(v);
        engine->Step();
    }
    engine->StepFrames(10);
    EXPECT_EQ(afterSkip, (std::vector<int>{2, 3}));

    Subject<int> numbers;
    int heard = 0;
    Subscription d = numbers.AsObservable().Delay(0.1).Subscribe([&](int) { ++heard; });
    numbers.OnNext(1);
    d.Dispose();
    // 0.1 s is 6 frames, so 20 frames would be ample for the value to arrive had it not been
    // dropped.
    engine->StepFrames(20);
    EXPECT_EQ(heard, 0);
}

TEST(Rx, AReadOnlyViewSeesTheValueButCannotSetIt) {
    ReactiveProperty<int> selected(3);
    const engine::rx::ReadOnlyReactiveProperty<int>& view = selected.AsReadOnly();
    std::vector<int> changes;
    // Changes leaves out the current value, unlike subscribing to the property itself, so 3 is not
    // in the list.
    Subscription s = view.Changes().Subscribe([&](int v) { changes.push_back(v); });
    selected.SetValue(4);
    EXPECT_EQ(view.Value(), 4);
    EXPECT_EQ(changes, (std::vector<int>{4}));
}
