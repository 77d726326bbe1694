// ObjectTemplate: a tree of scene objects with their components, described as JSON in the content
// folder and copied into a scene under a parent (an animated stage state, a coin token, a row of
// the album). Parsed once, instantiated many times.
//
// The format, one object per JSON object ("children" nest the same way):
//   { "name": "002_Before", "active": true, "layer": 0,
//     "components": [ { "type": "Image", "picture": "stages/002", "color": "#FFFFFF" } ],
//     "children": [ ... ] }
// "type" names a component in the ComponentRegistry; the other keys of a component are its fields,
// handed to the fields reader registered for that type (TemplateFields). A document kind may also
// be registered: a JSON file whose root has a given key (say "layers") is then a one-object
// template whose one component reads the whole document as its fields.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/fwd.h"
#include "engine/core/result.h"

namespace engine {
class ComponentRegistry;
}

namespace engine::assets {

class Resources;

// What a fields reader may use besides the fields: the resources to load pictures from by path.
struct TemplateContext {
    Resources* resources = nullptr;  // may be null: fields that name resources then fail
    std::string_view templatePath;   // for messages
};

// Fills a new component from its JSON fields. Runs before the component's OnAwake, so OnAwake
// already sees them. The error names the field; the template adds the file and the object.
using TemplateFieldsReader =
    std::function<Result<void>(Component&, const nlohmann::json&, const TemplateContext&)>;

// Readers of component fields by type name, and the document kinds. Modules register at start,
// like components in the ComponentRegistry; Shared() is the process's one set.
class TemplateFields {
public:
    void Register(std::string typeName, TemplateFieldsReader reader);
    const TemplateFieldsReader* Find(std::string_view typeName) const;
    // A JSON resource whose root object has `rootKey` (and no "components") is one object with a
    // `componentType` component reading the whole document.
    void RegisterDocument(std::string rootKey, std::string componentType);
    // The component type for a document root, or empty.
    std::string DocumentComponentFor(const nlohmann::json& root) const;

    static TemplateFields& Shared();

private:
    std::map<std::string, TemplateFieldsReader, std::less<>> _readers;
    std::vector<std::pair<std::string, std::string>> _documents;
};

struct TemplateComponent {
    std::string type;
    nlohmann::json fields;  // the component's JSON object, "type" included
};

struct TemplateNode {
    std::string name;
    bool active = true;
    int layer = 0;
    std::vector<TemplateComponent> components;
    std::vector<TemplateNode> children;
};

class ObjectTemplate {
public:
    // Reads a template from its JSON (path names it in messages: "gifanimation/002_Before").
    // Structural faults are errors naming the path and the JSON place ("children[1].components[0]").
    static Result<ObjectTemplate> Parse(const nlohmann::json& document, std::string_view path,
                                        const TemplateFields& fields = TemplateFields::Shared());
    static Result<ObjectTemplate> ParseText(std::string_view text, std::string_view path,
                                            const TemplateFields& fields = TemplateFields::Shared());

    const std::string& Path() const { return _path; }
    const TemplateNode& Root() const { return _root; }

    // Copies the template under `parent` (the last of its children) and returns the new root.
    // The whole copy is built inactive and then given the template's active flags, so components
    // awake with their fields set and their children in place. On any error (an unknown component
    // type, a field its reader refuses) the partial copy is destroyed and nothing is left.
    Result<SceneObject*> Instantiate(SceneObject& parent, TemplateContext context = {},
                                     const ComponentRegistry* registry = nullptr,
                                     const TemplateFields& fields = TemplateFields::Shared()) const;
    // The same as a root of `scene`.
    Result<SceneObject*> Instantiate(Scene& scene, TemplateContext context = {},
                                     const ComponentRegistry* registry = nullptr,
                                     const TemplateFields& fields = TemplateFields::Shared()) const;

private:
    Result<SceneObject*> Build(Scene& scene, SceneObject* parent, TemplateContext context,
                               const ComponentRegistry& registry, const TemplateFields& fields) const;
    std::string _path;
    TemplateNode _root;
};

}  // namespace engine::assets
