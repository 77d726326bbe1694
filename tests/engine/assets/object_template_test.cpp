#include "engine/assets/object_template.h"

#include <gtest/gtest.h>

#include "engine/core/component_registry.h"
#include "engine/core/engine.h"

using engine::Component;
using engine::ComponentRegistry;
using engine::Engine;
using engine::Result;
using engine::SceneObject;
using engine::assets::ObjectTemplate;
using engine::assets::TemplateContext;
using engine::assets::TemplateFields;

namespace {

// Remembers what it was given and what it could see when it awoke.
class Marker final : public Component {
public:
    std::string label;
    std::string labelAtAwake;
    std::size_t childrenAtAwake = 0;
    int awakes = 0;

protected:
    void OnAwake() override {
        ++awakes;
        labelAtAwake = label;
        childrenAtAwake = Owner().ChildCount();
    }
};

// Takes a whole keyframe document as its fields.
class Keyframes final : public Component {
public:
    double duration = 0;
    std::size_t layers = 0;
};

class ObjectTemplateTest : public ::testing::Test {
protected:
    ObjectTemplateTest() {
        registry.Register<Marker>("Marker");
        registry.Register<Keyframes>("Keyframes");
        fields.Register("Marker",
                        [](Component& c, const nlohmann::json& j, const TemplateContext&) -> Result<void> {
                            if (j.contains("label")) {
                                if (!j["label"].is_string()) return engine::Error("'label' must be a text");
                                static_cast<Marker&>(c).label = j["label"].get<std::string>();
                            }
                            return engine::Ok();
                        });
        fields.Register("Keyframes",
                        [](Component& c, const nlohmann::json& j, const TemplateContext&) -> Result<void> {
                            auto& k = static_cast<Keyframes&>(c);
                            k.duration = j.value("duration", 0.0);
                            k.layers = j.value("layers", nlohmann::json::array()).size();
                            return engine::Ok();
                        });
        fields.RegisterDocument("layers", "Keyframes");
        parent = &eng.ActiveScene().CreateObject("GifParent");
    }
    ObjectTemplate Parse(std::string_view text) {
        auto t = ObjectTemplate::ParseText(text, "gifanimation/007_Before", fields);
        EXPECT_TRUE(t.ok()) << t.error();
        return t.ok() ? std::move(t.value()) : ObjectTemplate{};
    }

    Engine eng;
    ComponentRegistry registry;
    TemplateFields fields;
    SceneObject* parent = nullptr;
};

TEST_F(ObjectTemplateTest, CopiesTheTreeUnderItsParentAndAwakesItComplete) {
    const ObjectTemplate t = Parse(R"({
        "name": "Steam", "layer": 9,
        "components": [ { "type": "Marker", "label": "root" } ],
        "children": [
            { "name": "WispA", "components": [ { "type": "Marker", "label": "a" } ] },
            { "name": "WispB", "active": false, "components": [ { "type": "Marker", "label": "b" } ] }
        ] })");
    auto copy = t.Instantiate(*parent, {}, &registry, fields);
    ASSERT_TRUE(copy.ok()) << copy.error();
    SceneObject& root = **copy;
    EXPECT_EQ(root.Parent(), parent);
    EXPECT_EQ(root.Name(), "Steam");
    EXPECT_EQ(root.Layer(), 9);
    EXPECT_TRUE(root.IsActiveInHierarchy());

    const Marker* rootMarker = root.GetComponent<Marker>();
    ASSERT_NE(rootMarker, nullptr);
    EXPECT_EQ(rootMarker->labelAtAwake, "root") << "fields are set before OnAwake";
    EXPECT_EQ(rootMarker->childrenAtAwake, 2u) << "children exist before the root awakes";
    EXPECT_EQ(root.FindChild("WispA")->GetComponent<Marker>()->awakes, 1);
    // An inactive object of the template stays inactive, and asleep, as it would in a scene.
    SceneObject* b = root.FindChild("WispB");
    EXPECT_FALSE(b->IsActiveSelf());
    EXPECT_EQ(b->GetComponent<Marker>()->awakes, 0);

    // Each copy is its own.
    auto second = t.Instantiate(*parent, {}, &registry, fields);
    ASSERT_TRUE(second.ok());
    EXPECT_NE(*second, *copy);
    EXPECT_EQ(parent->ChildCount(), 2u);
}

TEST_F(ObjectTemplateTest, AKeyframeDocumentIsAOneObjectTemplate) {
    const ObjectTemplate t =
        Parse(R"({ "duration": 2.0, "loop": true, "layers": [ {"image": "a"}, {"image": "b"} ] })");
    auto copy = t.Instantiate(*parent, {}, &registry, fields);
    ASSERT_TRUE(copy.ok()) << copy.error();
    EXPECT_EQ((*copy)->Name(), "007_Before");
    const Keyframes* k = (*copy)->GetComponent<Keyframes>();
    ASSERT_NE(k, nullptr);
    EXPECT_DOUBLE_EQ(k->duration, 2.0);
    EXPECT_EQ(k->layers, 2u);
}

TEST_F(ObjectTemplateTest, ABrokenFileIsAnErrorNamingThePlace) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"{ \"name\": ", "not valid JSON"},
        {"[1, 2]", "must be a JSON object"},
        {R"({ "name": 7 })", "'name' must be a text"},
        {R"({ "layer": 40 })", "'layer' must be an integer from 0 to 31"},
        {R"({ "layer": 4294967296 })", "'layer' must be an integer from 0 to 31"},
        {R"({ "duration": 1e400 })", "not usable JSON"},
        {R"({ "components": {} })", "'components' must be a list"},
        {R"({ "components": [ { "label": "x" } ] })", "components[0] needs a text 'type'"},
        {R"({ "children": [ {}, { "children": [ { "colour": 1 } ] } ] })",
         "children[1].children[0]: unknown key 'colour'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto t = ObjectTemplate::ParseText(c.text, "gifanimation/007_Before", fields);
        ASSERT_FALSE(t.ok());
        EXPECT_NE(t.error().find("gifanimation/007_Before"), std::string::npos) << t.error();
        EXPECT_NE(t.error().find(c.expected), std::string::npos) << t.error();
    }
}

TEST_F(ObjectTemplateTest, ACopyThatCannotBeBuiltLeavesNothingBehind) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {R"({ "children": [ { "components": [ { "type": "Sparkle" } ] } ] })",
         "children[0].components[0]: no component type 'Sparkle'"},
        {R"({ "components": [ { "type": "Marker", "label": 5 } ] })", "'label' must be a text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ObjectTemplate t = Parse(c.text);
        auto copy = t.Instantiate(*parent, {}, &registry, fields);
        ASSERT_FALSE(copy.ok());
        EXPECT_NE(copy.error().find(c.expected), std::string::npos) << copy.error();
        eng.Step();  // the sweep at the end of the frame
        EXPECT_EQ(parent->ChildCount(), 0u);
    }
}

}  // namespace
