/*
 * Exercises the scene tree through a live engine: objects are made with free functions that work
 * on the installed Engine, then parents, active flags, sibling order, component lookups and
 * handles are read back. Destruction has two steps that shape many expectations here: Destroy
 * marks an object, and the following engine->Step() sweeps it away. The layer and type name tests
 * at the end need no engine.
 */
#include "engine/core/scene_object.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/layers.h"
#include "engine/core/type_name.h"

using engine::Engine;
using engine::Handle;
using engine::SceneObject;

namespace {

struct Marker : engine::Component {
    int value = 0;
};
// Adds nothing of its own; it is there to be found by a lookup for Marker, while a plain Marker
// must not be found as a SpecialMarker.
struct SpecialMarker : Marker {};

struct EngineTest : ::testing::Test {
    // A new fixture is built for each test, so no object carries over and names such as "list" can
    // be used again. References taken in a test body are good only while this engine lives.
    engine::ScopedService<Engine> engine{std::make_unique<Engine>()};
};

}  // namespace

TEST_F(EngineTest, HelloSceneObject) {
    SceneObject& panel = engine::CreateObject("Panel");
    SceneObject& button = engine::CreateObject("Button", &panel);
    button.AddComponent<Marker>().value = 7;

    EXPECT_EQ(button.Parent(), &panel);
    EXPECT_EQ(panel.FindChild("Button"), &button);
    // The panel has no Marker itself, so the 7 can only come from the button below it.
    EXPECT_EQ(panel.GetComponentInChildren<Marker>()->value, 7);
    EXPECT_EQ(engine::FindObject("Button"), &button);
}

TEST_F(EngineTest, ActiveInHierarchyFollowsEveryParent) {
    SceneObject& a = engine::CreateObject("a");
    SceneObject& b = engine::CreateObject("b", &a);
    SceneObject& c = engine::CreateObject("c", &b);
    a.SetActive(false);
    // Switching off a leaves the flags of b and c alone; only the answer that takes the ancestors
    // into account turns false.
    EXPECT_TRUE(c.IsActiveSelf());
    EXPECT_FALSE(c.IsActiveInHierarchy());
    a.SetActive(true);
    b.SetActive(false);
    // An inactive b affects what is below it, not its parent.
    EXPECT_TRUE(a.IsActiveInHierarchy());
    EXPECT_FALSE(c.IsActiveInHierarchy());
    // Moving the child out from under the inactive parent makes it active again.
    c.SetParent(&a);
    EXPECT_TRUE(c.IsActiveInHierarchy());
    // A null parent turns c into a root, so only its own flag counts.
    c.SetParent(nullptr);
    EXPECT_EQ(c.Parent(), nullptr);
    EXPECT_TRUE(c.IsActiveInHierarchy());
}

TEST_F(EngineTest, SiblingOrderCanBeReadAndChanged) {
    SceneObject& list = engine::CreateObject("list");
    SceneObject& r0 = engine::CreateObject("r0", &list);
    SceneObject& r1 = engine::CreateObject("r1", &list);
    SceneObject& r2 = engine::CreateObject("r2", &list);
    EXPECT_EQ(r2.SiblingIndex(), 2);

    // The order goes from r0 r1 r2 to r2 r0 r1, which pushes r0 from index 0 to 1.
    r2.SetAsFirstSibling();
    EXPECT_EQ(list.Child(0), &r2);
    EXPECT_EQ(r0.SiblingIndex(), 1);
    r2.SetSiblingIndex(99);  // clamped to the end
    EXPECT_EQ(list.Child(2), &r2);
    // A negative index is clamped to the front: r0 r1 r2 becomes r1 r0 r2.
    r1.SetSiblingIndex(-4);
    EXPECT_EQ(list.Child(0), &r1);
    // Roots have an order of their own.
    EXPECT_EQ(list.SiblingIndex(), 0);
}

// The kept list of active children follows every way the children or their flags change.
TEST_F(EngineTest, ActiveChildrenFollowFlagsParentsOrderAndDestruction) {
    SceneObject& list = engine::CreateObject("list");
    SceneObject& other = engine::CreateObject("other");
    SceneObject& r0 = engine::CreateObject("r0", &list);
    SceneObject& r1 = engine::CreateObject("r1", &list);
    SceneObject& r2 = engine::CreateObject("r2", &list);
    // Copies the names out on each call, so the comparisons check order as well as content and
    // keep nothing of the list across a change.
    const auto active = [&] {
        std::vector<std::string> names;
        for (SceneObject* child : list.ActiveChildren()) names.push_back(child->Name());
        return names;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(active(), (Names{"r0", "r1", "r2"}));
    r1.SetActive(false);
    EXPECT_EQ(active(), (Names{"r0", "r2"}));
    // The inactive r1 keeps its place while it is left out: the full order is now r2 r0 r1.
    r2.SetAsFirstSibling();
    EXPECT_EQ(active(), (Names{"r2", "r0"}));
    r1.SetActive(true);
    // With r1 active again the list is r2 r0 r1; taking r0 away leaves r2 r1.
    r0.SetParent(&other);
    EXPECT_EQ(active(), (Names{"r2", "r1"}));
    // A returning child goes to the end, not to its former place, hence r2 r1 r0 below.
    r0.SetParent(&list);
    // r3 is switched off only after it has joined the list, so it must drop out again.
    engine::CreateObject("r3", &list).SetActive(false);
    EXPECT_EQ(active(), (Names{"r2", "r1", "r0"}));
    r2.Destroy();
    engine->Step();
    EXPECT_EQ(active(), (Names{"r1", "r0"}));
    // Inactive parents keep the list of their own children whose flag is set.
    list.SetActive(false);
    EXPECT_EQ(active(), (Names{"r1", "r0"}));
}

TEST_F(EngineTest, ComponentLookupsSeeDerivedTypesAndSkipInactiveObjectsUnlessAsked) {
    SceneObject& root = engine::CreateObject("root");
    SceneObject& hidden = engine::CreateObject("hidden", &root);
    root.AddComponent<Marker>().value = 1;
    hidden.AddComponent<SpecialMarker>().value = 2;
    hidden.SetActive(false);

    EXPECT_EQ(root.GetComponentsInChildren<Marker>().size(), 1u);
    EXPECT_EQ(root.GetComponentsInChildren<Marker>(true).size(), 2u);
    // The active flag matters to searches through the tree, not to a lookup on the object itself.
    EXPECT_EQ(hidden.GetComponent<Marker>()->value, 2);
    // The search upwards begins at the object itself: it gives 2 from hidden, not 1 from root.
    EXPECT_EQ(hidden.GetComponentInParent<Marker>()->value, 2);
    EXPECT_EQ(root.GetComponent<SpecialMarker>(), nullptr);
    EXPECT_EQ(engine::FindObjectsOfType<Marker>().size(), 1u);
    EXPECT_EQ(engine::FindObjectsOfType<Marker>(true).size(), 2u);
    EXPECT_EQ(engine::FindObject("hidden"), nullptr);
}

TEST_F(EngineTest, FindChildFollowsPaths) {
    SceneObject& canvas = engine::CreateObject("Canvas");
    SceneObject& panel = engine::CreateObject("Panel", &canvas);
    SceneObject& ok = engine::CreateObject("Ok", &panel);
    EXPECT_EQ(canvas.FindChild("Panel/Ok"), &ok);
    // A path with one missing step finds nothing; it does not stop at the Panel it did reach.
    EXPECT_EQ(canvas.FindChild("Panel/Nope"), nullptr);
    // An empty path does not mean the object itself.
    EXPECT_EQ(canvas.FindChild(""), nullptr);
}

TEST_F(EngineTest, HandlesReadEmptyOnlyAfterTheSweep) {
    SceneObject& doomed = engine::CreateObject("doomed");
    SceneObject& child = engine::CreateObject("child", &doomed);
    Marker& marker = child.AddComponent<Marker>();
    Handle<SceneObject> object = &doomed;
    Handle<Marker> component = &marker;
    // A handle to a derived type converts to one of its base, and must go empty along with it.
    Handle<engine::Component> asBase = component;

    // Destroying the parent marks its child and the child's components too, as the component
    // handle shows below.
    doomed.Destroy();
    // Still answering within the frame, but no longer found.
    ASSERT_TRUE(object);
    EXPECT_TRUE(object->IsDestroyed());
    EXPECT_TRUE(component->IsDestroyed());
    EXPECT_EQ(engine::FindObject("doomed"), nullptr);

    engine->Step();
    EXPECT_FALSE(object);
    EXPECT_EQ(component.Get(), nullptr);
    EXPECT_EQ(asBase.Get(), nullptr);
    // IsEmpty tells a handle that was never set from one whose target is gone: component now gives
    // null but is not empty.
    EXPECT_FALSE(component.IsEmpty());
    EXPECT_TRUE(Handle<Marker>().IsEmpty());
}

TEST_F(EngineTest, HandleCastChecksTheType) {
    SceneObject& o = engine::CreateObject("o");
    Handle<engine::Component> base = &o.AddComponent<Marker>();
    EXPECT_NE(engine::HandleCast<Marker>(base).Get(), nullptr);
    // The object behind the base handle is a plain Marker, so a cast to the derived type gives a
    // handle that reads null.
    EXPECT_EQ(engine::HandleCast<SpecialMarker>(base).Get(), nullptr);
}

namespace {
// Each N makes a separate component type, a cheap way to ask for many types.
template <int N>
struct Kind : engine::Component {};
// Adds 1 for each Kind<N> the object has. The sequence must not be empty, as a fold over + has no
// value for an empty pack.
template <int... N>
int CountFound(const SceneObject& o, std::integer_sequence<int, N...>) {
    return ((o.GetComponent<Kind<N>>() != nullptr ? 1 : 0) + ...);
}
}  // namespace

// GetComponent remembers its answers: they must follow every change of the object's components,
// also past more types than it keeps answers for.
TEST_F(EngineTest, ComponentLookupsFollowAddsAndRemovals) {
    SceneObject& o = engine::CreateObject("o");
    // Asking before the add matters: a remembered "none" must not hide the Marker added next.
    EXPECT_EQ(o.GetComponent<Marker>(), nullptr);
    Marker& m = o.AddComponent<Marker>();
    EXPECT_EQ(o.GetComponent<Marker>(), &m);
    EXPECT_EQ(o.GetComponent<SpecialMarker>(), nullptr);
    // Twenty other types are asked for between two Marker lookups, so the second must be right
    // even if its remembered answer was pushed out.
    EXPECT_EQ(CountFound(o, std::make_integer_sequence<int, 20>{}), 0);
    EXPECT_EQ(o.GetComponent<Marker>(), &m);
    SpecialMarker& special = o.AddComponent<SpecialMarker>();
    EXPECT_EQ(o.GetComponent<SpecialMarker>(), &special);
    EXPECT_EQ(o.GetComponent<Marker>(), &m);  // the first Marker still
    m.Destroy();
    EXPECT_EQ(o.GetComponent<Marker>(), &m);  // answers until the sweep
    engine->Step();
    // Once m is swept, the lookup moves on to the remaining component that is a Marker, here the
    // derived one.
    EXPECT_EQ(o.GetComponent<Marker>(), &special);
    // Kind<3> was among the twenty types answered with null above, so this add must also overrule
    // an earlier miss.
    Kind<3>& three = o.AddComponent<Kind<3>>();
    EXPECT_EQ(o.GetComponent<Kind<3>>(), &three);
    EXPECT_EQ(CountFound(o, std::make_integer_sequence<int, 20>{}), 1);
}

TEST(Layers, NamedLayersOfTheProject) {
    struct Case {
        const char* name;
        int layer;
    };
    const Case cases[] = {{"Default", 0},     {"UI", 5},    {"Drawing", 8},
                          {"CorrectArea", 9}, {"Nope", -1}, {"", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engine::Layers::NameToLayer(c.name), c.layer);
        // The reverse lookup makes sense only for names that have a layer; unknown names and the
        // empty one give -1.
        if (c.layer >= 0) {
            EXPECT_EQ(engine::Layers::LayerToName(c.layer), c.name);
        }
    }
    // A number without a name gives an empty string, which NameToLayer in turn answers with -1.
    EXPECT_EQ(engine::Layers::LayerToName(31), "");
    EXPECT_EQ(engine::Layers::LayerToName(40), "");
}

TEST(TypeName, DropsNamespacesButKeepsTemplateArguments) {
    EXPECT_EQ(engine::TypeName<engine::SceneObject>(), "SceneObject");
    EXPECT_EQ(engine::TypeName<int>(), "int");
    // Only the qualifier in front of the outer type is dropped; the one inside the angle brackets
    // stays.
    EXPECT_EQ(engine::TypeName<engine::Handle<engine::SceneObject>>(), "Handle<engine::SceneObject>");
}
