/*
 * Checks which object a screen point hits and which handlers then hear a pointer's events, and in
 * what order. Hit tests go straight to RaycastTop or RaycastAll. Pointer samples go through
 * Process, which handles them at once, or through Push, which holds them until the input phase of
 * the next Step. Recorder components write what they hear to one shared log, so the order across
 * several objects can be compared too. The event system remembers the press, the drag and the
 * objects entered between samples, so the order of samples matters and a test must end its presses
 * before the next case.
 */
#include "engine/ui/event_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/layers.h"
#include "engine/ui/area_2d.h"
#include "engine/ui/clip_rect.h"
#include "engine/ui/pointer_handlers.h"
#include "engine/ui/text_label.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine::ui {
namespace {

using testing::UiTest;

// Writes every pointer event it hears as "<event> <object>".
struct Recorder : Component,
                  PointerEnterHandler,
                  PointerExitHandler,
                  PointerDownHandler,
                  PointerUpHandler,
                  PointerClickHandler,
                  BeginDragHandler,
                  DragHandler,
                  EndDragHandler {
    // The log is kept by reference, so it must outlive the component, and several recorders can
    // write to the same one.
    explicit Recorder(std::vector<std::string>& log, bool noThreshold = false)
        : _log(log), _noThreshold(noThreshold) {}
    void Write(const char* what, const PointerEvent& e) {
        _log.push_back(std::string(what) + " " + Owner().Name());
        // A copy, so that a test can read the event's fields after the call is over.
        last = e;
    }
    void OnPointerEnter(PointerEvent& e) override { Write("enter", e); }
    void OnPointerExit(PointerEvent& e) override { Write("exit", e); }
    void OnPointerDown(PointerEvent& e) override {
        // Set on the press, before any movement, so that the first move already counts as a drag.
        if (_noThreshold) e.useDragThreshold = false;
        Write("down", e);
    }
    void OnPointerUp(PointerEvent& e) override { Write("up", e); }
    void OnPointerClick(PointerEvent& e) override { Write("click", e); }
    void OnBeginDrag(PointerEvent& e) override { Write("begin", e); }
    void OnDrag(PointerEvent& e) override { Write("drag", e); }
    void OnEndDrag(PointerEvent& e) override { Write("end", e); }

    PointerEvent last;

private:
    std::vector<std::string>& _log;
    bool _noThreshold;
};

// The drawing surface's way of starting drags on the first move.
struct NoThreshold : Component, InitializePotentialDragHandler {
    void OnInitializePotentialDrag(PointerEvent& e) override { e.useDragThreshold = false; }
};

// Turns hits into names in the order given, so that a whole result can be compared at once. A hit
// without an object shows as "?" and does not crash the test.
std::vector<std::string> Names(const std::vector<RaycastResult>& hits) {
    std::vector<std::string> out;
    for (const RaycastResult& h : hits) out.push_back(h.Object() ? h.Object()->Name() : "?");
    return out;
}

struct EventSystemTest : UiTest {
    EventSystem& events = ui->Events();

    // The mouse is the default, and it stays over the object after the release. A finger's tap
    // would end with an exit as well.
    void Tap(Vec2 p, int id = MOUSE_POINTER) {
        events.Process({PointerAction::Down, id, p, {}});
        events.Process({PointerAction::Up, id, p, {}});
    }
};

// A stage-like layout: a background, a drawing surface over it with an invisible answer area as
// its child, and a button on a second canvas above everything.
struct StageLayout : EventSystemTest {
    SceneObject& canvas = MakeCanvas("Canvas", 0);
    // Siblings made later are drawn over earlier ones, so the order of these members is the
    // stacking order that the tests expect.
    UiRect& background = ImageBox(canvas, "Background", 0, 0, 1080, 1920);
    UiRect& surface = ImageBox(canvas, "Surface", 90, 400, 900, 900);
    // Placed relative to the surface: 90 + 300 and 400 + 300 make it cover x from 390 to 590 and y
    // from 700 to 900 on the screen.
    UiRect& answer = ImageBox(surface.Owner(), "Answer", 300, 300, 200, 200);
    // This box and the one after it cover the whole screen above the surface. If either took hits,
    // it would be on top in nearly every test of this layout.
    UiRect& hidden = ImageBox(canvas, "Hidden", 0, 0, 1080, 1920);
    UiRect& label = ImageBox(canvas, "NoTarget", 0, 0, 1080, 1920);
    SceneObject& top = MakeCanvas("Top", 5);
    UiRect& button = ImageBox(top, "Button", 900, 1700, 150, 150);

    StageLayout() {
        // A layer of its own lets a mask pick the answer out from the surface it lies on.
        answer.Owner().SetLayer(Layers::CORRECT_AREA);
        answer.Owner().GetComponent<Image>()->SetColor(Color::Clear());  // fully transparent
        surface.Owner().SetLayer(Layers::DRAWING);
        hidden.Owner().SetActive(false);
        label.Owner().GetComponent<Image>()->SetRaycastTarget(false);
    }
};

TEST_F(StageLayout, HelloRaycast) {
    const RaycastResult hit = events.RaycastTop({500, 800});
    // Must stop the test on a miss, because the next line follows the object pointer.
    ASSERT_TRUE(hit.IsValid());
    EXPECT_EQ(hit.Object()->Name(), "Answer");
    EXPECT_FLOAT_EQ(hit.worldPosition.x, 500);
    EXPECT_FLOAT_EQ(hit.worldPosition.y, 800);
}

TEST_F(StageLayout, RaycastAllListsEveryHitTopmostFirst) {
    struct Case {
        Vec2 at;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {{500, 800}, {"Answer", "Surface", "Background"}},  // a transparent image still counts
        {{100, 410}, {"Surface", "Background"}},
        {{950, 1750}, {"Button", "Background"}},  // the higher canvas comes first
        {{10, 10}, {"Background"}},
        {{-5, 10}, {}},  // off the screen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.at.x << "," << c.at.y);
        EXPECT_EQ(Names(events.RaycastAll(c.at)), c.expected);
    }
}

TEST_F(StageLayout, RaycastsKeepToTheLayerMask) {
    struct Case {
        LayerMask mask;
        std::vector<std::string> expected;
    };
    // All the masks are tried at one point where three images overlap, so a shorter list can only
    // be the work of the mask. A name that matches no layer gives a mask that lets nothing
    // through.
    const Case cases[] = {
        {LayerMask::Named({"CorrectArea"}), {"Answer"}},
        {LayerMask::Of({Layers::DRAWING, Layers::DEFAULT}), {"Surface", "Background"}},
        {LayerMask::Nothing(), {}},
        {LayerMask::Named({"NoSuchLayer"}), {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Names(events.RaycastAll({500, 800}, c.mask)), c.expected);

    // A canvas can also refuse layers for its own graphics.
    canvas.GetComponent<Canvas>()->eventMask = LayerMask::Of({Layers::CORRECT_AREA});
    EXPECT_EQ(Names(events.RaycastAll({500, 800})), (std::vector<std::string>{"Answer"}));
}

TEST_F(EventSystemTest, TheTopmostHitFollowsDrawOrderAndClipping) {
    SceneObject& canvas = MakeCanvas();
    ImageBox(canvas, "Back", 0, 0, 1000, 1000);
    UiRect& front = ImageBox(canvas, "Front", 0, 0, 500, 500);
    ImageBox(front.Owner(), "FrontChild", 0, 0, 100, 100);
    UiRect& clip = Box(canvas, "Clip", 600, 600, 200, 200);
    clip.Owner().AddComponent<ClipRect>();
    clip.SetPivot({0.5f, 0.5f});  // pivot at (600, 600), the clip now spans 500..700
    clip.SetLocalRotation(45);
    // Reaches far outside the clip on purpose, so that the edge of the hit area is the clip's and
    // not its own.
    ImageBox(clip.Owner(), "Clipped", -300, -300, 600, 600);  // much larger than its clip
    SceneObject& label = CreateObject("Label", &canvas);
    // Brings a rectangle with it: the lines below fetch a UiRect that was not added by hand.
    label.AddComponent<TextLabel>("hello");
    label.GetComponent<UiRect>()->SetAnchors({0, 0}, {0, 0});
    label.GetComponent<UiRect>()->SetSizeDelta({50, 50});
    label.GetComponent<UiRect>()->SetAnchoredPosition({900, 100});

    struct Case {
        Vec2 at;
        const char* expected;
    };
    // For the rotated clip: (690, 600) turned back by 45 degrees is 63.6 from the centre on both
    // axes, within the half width of 100. (690, 690) turned back lies 127 along one axis, outside
    // it.
    const Case cases[] = {
        {{50, 50}, "FrontChild"},                           // a child is drawn over its parent
        {{300, 300}, "Front"},                              // a later sibling over an earlier one
        {{700, 300}, "Back"},     {{600, 600}, "Clipped"},  // inside the rotated clip
        {{690, 600}, "Clipped"},                            // inside the diamond's right corner (600 + 141)
        {{690, 690}, "Back"},   // inside the unrotated square, outside the diamond
        {{900, 100}, "Label"},  // text takes hits too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        const RaycastResult hit = events.RaycastTop(c.at);
        ASSERT_TRUE(hit.IsValid());
        EXPECT_EQ(hit.Object()->Name(), c.expected);
    }
    // Being first among its siblings means being drawn first, so Back now covers it.
    front.SetAsFirstSibling();
    EXPECT_EQ(events.RaycastTop({300, 300}).Object()->Name(), "Back");
}

TEST_F(EventSystemTest, OnlyRootCanvasesAreListed) {
    SceneObject& root = MakeCanvas("Root");
    UiRect& panel = ImageBox(root, "Panel", 0, 0, 100, 100);
    panel.Owner().AddComponent<Canvas>();  // a canvas inside another: drawn with it
    // Made last but with the lowest order, so it comes first in the list: canvases are listed from
    // the bottom up.
    MakeCanvas("Overlay", -1);
    std::vector<std::string> names;
    for (Canvas* c : ui->Canvases()) names.push_back(c->Owner().Name());
    EXPECT_EQ(names, (std::vector<std::string>{"Overlay", "Root"}));
    EXPECT_EQ(Names(events.RaycastAll({50, 50})), (std::vector<std::string>{"Panel"}));
}

TEST_F(EventSystemTest, AreasOnLayersAnswerAfterGraphics) {
    SceneObject& canvas = MakeCanvas();
    ImageBox(canvas, "Image", 0, 0, 400, 400);
    UiRect& area = Box(canvas, "Triangle", 0, 0, 400, 400);
    area.Owner().SetLayer(Layers::CORRECT_AREA);
    // The slanted side runs along x + y = 400. (100, 100) sums to 200 and is inside; (300, 300)
    // sums to 600 and is outside, though still within the area's rectangle.
    area.Owner().AddComponent<Area2D>().points = {{0, 0}, {400, 0}, {0, 400}};

    EXPECT_EQ(Names(events.RaycastAll({100, 100})), (std::vector<std::string>{"Image", "Triangle"}));
    EXPECT_EQ(Names(events.RaycastAll({300, 300})), (std::vector<std::string>{"Image"}));
    EXPECT_EQ(Names(events.RaycastAll({100, 100}, LayerMask::Named({"CorrectArea"}))),
              (std::vector<std::string>{"Triangle"}));
}

TEST_F(StageLayout, PointerSequencesReachTheRightHandlers) {
    struct Step {
        PointerAction action;
        Vec2 at;
        // Steps that give no id come from the mouse, which can hover without a press.
        int id = MOUSE_POINTER;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> expected;
    };
    // The first two points lie on the surface but outside the answer area. The third is over the
    // background alone, which has no recorder, so going there logs only the exit.
    const Vec2 in{200, 500}, in2{250, 520}, out{50, 100}, offScreen{-40, -60};
    const Case cases[] = {
        {"tap",
         {{PointerAction::Down, in}, {PointerAction::Up, in}},
         {"enter Surface", "down Surface", "up Surface", "click Surface"}},
        {"stroke inside",
         {{PointerAction::Down, in}, {PointerAction::Move, in2}, {PointerAction::Up, in2}},
         // the object that took the press also took the drag, so the release over it still clicks
         {"enter Surface", "down Surface", "begin Surface", "drag Surface", "up Surface", "click Surface",
          "end Surface"}},
        {"stroke released off the screen",
         {{PointerAction::Down, in}, {PointerAction::Move, out}, {PointerAction::Up, offScreen}},
         {"enter Surface", "down Surface", "exit Surface", "begin Surface", "drag Surface", "drag Surface",
          "up Surface", "end Surface"}},
        {"leaving and coming back",
         {{PointerAction::Down, in},
          {PointerAction::Move, out},
          {PointerAction::Move, in2},
          {PointerAction::Up, in2}},
         {"enter Surface", "down Surface", "exit Surface", "begin Surface", "drag Surface", "enter Surface",
          "drag Surface", "up Surface", "click Surface", "end Surface"}},
        {"a second finger is ignored",
         {{PointerAction::Down, in, 0},
          {PointerAction::Down, in2, 1},
          {PointerAction::Move, out, 1},
          {PointerAction::Up, in2, 1},
          {PointerAction::Up, in, 0}},
         {"enter Surface", "down Surface", "up Surface", "click Surface", "exit Surface"}},
        {"a finger that is not down is not heard",
         {{PointerAction::Move, in, 3}, {PointerAction::Up, in, 3}},
         {}},
        {"mouse hover without a press",
         {{PointerAction::Move, in}, {PointerAction::Move, out}},
         {"enter Surface", "exit Surface"}},
    };
    std::vector<std::string> log;
    Recorder& recorder = surface.Owner().AddComponent<Recorder>(log);
    // Switches the threshold off through the potential-drag event, while the Recorder here leaves
    // it alone. Drags in these cases therefore begin on the first move after a press.
    surface.Owner().AddComponent<NoThreshold>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        // The cases share one event system, so a sequence that left a pointer down would disturb
        // the ones after it. Only the first finger down is followed, which is why the second one's
        // samples leave no trace.
        for (const Step& s : c.steps) events.Process({s.action, s.id, s.at, {}});
        EXPECT_EQ(log, c.expected);
        events.Process({PointerAction::Move, MOUSE_POINTER, {-1, -1}, {}});  // the mouse leaves between cases
    }

    // Each event carries the pointer's screen position and what lies under it now.
    log.clear();
    events.Process({PointerAction::Down, 0, in, {}});
    // Moves on to the answer area, which has no handlers. The drag still goes to the surface that
    // took the press, while the current raycast names what is really under the pointer.
    events.Process({PointerAction::Move, 0, {500, 800}, {}});
    EXPECT_EQ(recorder.last.position, (Vec2{500, 800}));
    EXPECT_EQ(recorder.last.pressPosition, in);
    EXPECT_EQ(recorder.last.pointerCurrentRaycast.Object()->Name(), "Answer");
    EXPECT_FLOAT_EQ(recorder.last.pointerCurrentRaycast.worldPosition.x, 500);
    // The press raycast keeps what was hit when the finger went down, and does not follow the
    // movement.
    EXPECT_EQ(recorder.last.pointerPressRaycast.Object()->Name(), "Surface");
    events.Process({PointerAction::Up, 0, offScreen, {}});
    // The finger had already left the surface when it was lifted, so no exit comes after the end
    // of the drag.
    EXPECT_EQ(log.back(), "end Surface");
    EXPECT_FALSE(recorder.last.pointerCurrentRaycast.IsValid());  // released over nothing
}

TEST_F(EventSystemTest, EnterAndExitWalkBetweenParentAndChild) {
    SceneObject& canvas = MakeCanvas();
    std::vector<std::string> log;
    UiRect& panel = ImageBox(canvas, "Panel", 0, 0, 500, 500);
    UiRect& child = ImageBox(panel.Owner(), "Child", 0, 0, 100, 100);
    UiRect& other = ImageBox(canvas, "Other", 600, 0, 100, 100);
    panel.Owner().AddComponent<Recorder>(log);
    child.Owner().AddComponent<Recorder>(log);
    other.Owner().AddComponent<Recorder>(log);

    // Moving from a parent into its child enters only the child. Leaving both at once sends the
    // exits from the inside out, and coming back sends the enters in that order too, child before
    // panel.
    for (Vec2 p : {Vec2{300, 300}, Vec2{50, 50}, Vec2{650, 50}, Vec2{50, 50}})
        events.Process({PointerAction::Move, MOUSE_POINTER, p, {}});
    const std::vector<std::string> expected = {"enter Panel",  // over the panel
                                               "enter Child",  // into its child: the panel stays entered
                                               "exit Child",  "exit Panel",  "enter Other",
                                               "exit Other",  "enter Child", "enter Panel"};
    EXPECT_EQ(log, expected);
}

TEST_F(EventSystemTest, PressesGoToTheNearestParentWithAHandler) {
    SceneObject& canvas = MakeCanvas();
    std::vector<std::string> log;
    UiRect& card = ImageBox(canvas, "Card", 0, 0, 500, 500);
    ImageBox(card.Owner(), "Icon", 0, 0, 100, 100);  // no handler of its own
    card.Owner().AddComponent<Recorder>(log);
    // The icon is hit but has no handler, so the events climb to the card, which also counts as
    // the one clicked.
    Tap({50, 50});
    EXPECT_EQ(log, (std::vector<std::string>{"enter Card", "down Card", "up Card", "click Card"}));
}

TEST_F(EventSystemTest, ADragAwayFromAButtonCancelsItsClick) {
    SceneObject& canvas = MakeCanvas();
    std::vector<std::string> log;
    UiRect& list = ImageBox(canvas, "List", 0, 0, 500, 1000);
    UiRect& cell = ImageBox(list.Owner(), "Cell", 0, 0, 500, 100);

    // Drags are heard by the list and presses by the cell inside it, so one finger has two
    // receivers. That is the case in which a drag must take the click away.
    struct DragOnly : Component, BeginDragHandler, DragHandler, EndDragHandler {
        std::vector<std::string>* log = nullptr;
        void OnBeginDrag(PointerEvent&) override { log->push_back("begin List"); }
        void OnDrag(PointerEvent&) override { log->push_back("drag List"); }
        void OnEndDrag(PointerEvent&) override { log->push_back("end List"); }
    };
    struct ClickOnly : Component, PointerDownHandler, PointerUpHandler, PointerClickHandler {
        std::vector<std::string>* log = nullptr;
        void OnPointerDown(PointerEvent&) override { log->push_back("down Cell"); }
        void OnPointerUp(PointerEvent&) override { log->push_back("up Cell"); }
        void OnPointerClick(PointerEvent&) override { log->push_back("click Cell"); }
    };
    list.Owner().AddComponent<DragOnly>().log = &log;
    cell.Owner().AddComponent<ClickOnly>().log = &log;

    events.Process({PointerAction::Down, 0, {50, 50}, {}});
    events.Process({PointerAction::Move, 0, {50, 55}, {}});  // under the 10 px threshold
    // 40 px from the press, so the drag begins here. Because another object takes it, the cell
    // gets its up at once, between the begin and the first drag, and neither a click nor a second
    // up at the release. An object that takes both press and drag still gets its click.
    events.Process({PointerAction::Move, 0, {50, 90}, {}});
    events.Process({PointerAction::Up, 0, {50, 90}, {}});
    EXPECT_EQ(log, (std::vector<std::string>{"down Cell", "begin List", "up Cell", "drag List", "end List"}));
}

TEST_F(EventSystemTest, HandlersOnDisabledComponentsOrHiddenObjectsHearNothing) {
    SceneObject& canvas = MakeCanvas();
    std::vector<std::string> log;
    UiRect& box = ImageBox(canvas, "Box", 0, 0, 100, 100);
    Recorder& recorder = box.Owner().AddComponent<Recorder>(log);
    recorder.SetEnabled(false);
    Tap({50, 50});
    EXPECT_TRUE(log.empty());
    // Switched on again, so that the silence in the second half can only come from the hidden
    // object.
    recorder.SetEnabled(true);
    box.Owner().SetActive(false);
    Tap({50, 50});
    EXPECT_TRUE(log.empty());
    // A hidden object is not even hit, whereas switching off the recorder alone only kept it from
    // hearing.
    EXPECT_FALSE(events.RaycastTop({50, 50}).IsValid());
}

TEST_F(EventSystemTest, QueuedSamplesRunInTheInputPhase) {
    SceneObject& canvas = MakeCanvas();
    std::vector<std::string> log;
    ImageBox(canvas, "Box", 0, 0, 100, 100).Owner().AddComponent<Recorder>(log);
    events.Push({PointerAction::Down, 0, {50, 50}, {}});
    events.Push({PointerAction::Up, 0, {50, 50}, {}});
    // Push only queues the samples; the handlers run in the Step below, both samples in one frame
    // and in the order pushed.
    EXPECT_TRUE(log.empty());
    engine->Step();
    EXPECT_EQ(log, (std::vector<std::string>{"enter Box", "down Box", "up Box", "click Box", "exit Box"}));
}

TEST_F(EventSystemTest, CancelEndsAPressWithoutAClick) {
    SceneObject& canvas = MakeCanvas();
    std::vector<std::string> log;
    ImageBox(canvas, "Box", 0, 0, 100, 100).Owner().AddComponent<Recorder>(log, true);
    events.Process({PointerAction::Down, 0, {50, 50}, {}});
    events.Process({PointerAction::Move, 0, {60, 50}, {}});
    // The pointer is still over the box, where a real release would have clicked. Cancel sends the
    // up, the end of the drag and the exit, but no click.
    events.Cancel();
    EXPECT_EQ(log, (std::vector<std::string>{"enter Box", "down Box", "begin Box", "drag Box", "up Box",
                                             "end Box", "exit Box"}));
    EXPECT_FALSE(events.IsPointerDown());
}

TEST_F(EventSystemTest, ALostReleaseDoesNotBlockTheNextPress) {
    SceneObject& canvas = MakeCanvas();
    std::vector<std::string> log;
    ImageBox(canvas, "Box", 0, 0, 100, 100).Owner().AddComponent<Recorder>(log);
    struct Case {
        const char* name;
        // A plain function pointer, so its lambdas can capture nothing and are handed the fixture
        // instead.
        void (*lose)(EventSystemTest&);  // what happens instead of the release
        int nextFinger;
        Vec2 next;
    };
    const Case cases[] = {
        {"the window loses focus",
         [](EventSystemTest& t) { t.engine->SetApplicationFocus(false); },
         1,
         {60, 60}},
        {"the app is paused", [](EventSystemTest& t) { t.engine->SetApplicationPause(true); }, 2, {60, 60}},
        {"the same finger goes down again", [](EventSystemTest&) {}, 0, {50, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        events.Process({PointerAction::Down, 0, {50, 50}, {}});
        c.lose(*this);
        // In the third case nothing has happened since the first press. This second Down of the
        // same finger must itself end the lost one before it starts anew.
        events.Process({PointerAction::Down, c.nextFinger, c.next, {}});
        events.Process({PointerAction::Up, c.nextFinger, c.next, {}});
        // Guards the indexing below: entries 0 and 1 are the enter and down of the lost press, and
        // entry 2 is its end.
        ASSERT_GE(log.size(), 3u);
        EXPECT_EQ(log[2], "up Box");  // the lost press ends without a click
        EXPECT_EQ(log.back(), "exit Box");
        EXPECT_EQ(std::count(log.begin(), log.end(), "click Box"), 1);  // only the new tap clicks
        EXPECT_FALSE(events.IsPointerDown());
        // Focus and pause belong to the engine that the cases share, so both are put back before
        // the next one.
        engine->SetApplicationFocus(true);
        engine->SetApplicationPause(false);
    }
}

TEST_F(EventSystemTest, SamplesThatAreNotNumbersAreDropped) {
    SceneObject& canvas = MakeCanvas();
    std::vector<std::string> log;
    // With the threshold off, a move that got through would begin a drag and show up in the log,
    // so an unchanged log means the sample was dropped.
    ImageBox(canvas, "Box", 0, 0, 100, 100).Owner().AddComponent<Recorder>(log, true);
    events.Process({PointerAction::Down, 0, {50, 50}, {}});
    events.Process({PointerAction::Move, 0, {std::nanf(""), 50}, {}});
    events.Process({PointerAction::Move, 0, {50, std::numeric_limits<float>::infinity()}, {}});
    EXPECT_EQ(log, (std::vector<std::string>{"enter Box", "down Box"}));
    // The last good position stays, so a bad sample cannot spoil what later ones are measured
    // against.
    EXPECT_EQ(events.PointerPosition(), (Vec2{50, 50}));
}

}  // namespace
}  // namespace engine::ui
