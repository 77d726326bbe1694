// Templates are checked twice, for different faults: Parse checks the shape of the JSON (so a
// broken file is reported when it is loaded, naming the place), Instantiate checks what only the
// running game knows (which component types are registered, what their fields must be).
#include "engine/assets/object_template.h"

#include <cstdint>

#include "engine/core/component_registry.h"
#include "engine/core/format.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"

namespace engine::assets {

// ---- fields readers ------------------------------------------------------------------------------

void TemplateFields::Register(std::string typeName, TemplateFieldsReader reader) {
    // A second registration under the same name replaces the first reader.
    _readers[std::move(typeName)] = std::move(reader);
}

// The map's transparent std::less<> allows a search by string_view without building a string.
// Nothing here erases entries, so the returned pointer stays good while other types register;
// registering the same name again changes the reader it points at.
const TemplateFieldsReader* TemplateFields::Find(std::string_view typeName) const {
    auto it = _readers.find(typeName);
    return it == _readers.end() ? nullptr : &it->second;
}

void TemplateFields::RegisterDocument(std::string rootKey, std::string componentType) {
    // A key registered before gets its type changed in place and keeps its position, which matters
    // because DocumentComponentFor takes the first key that matches.
    for (auto& [key, type] : _documents) {
        if (key == rootKey) {
            type = std::move(componentType);
            return;
        }
    }
    _documents.emplace_back(std::move(rootKey), std::move(componentType));
}

std::string TemplateFields::DocumentComponentFor(const nlohmann::json& root) const {
    // "components" outranks a document key: with "layers" registered, a root holding both goes on
    // to ParseNode, which refuses "layers" as an unknown key.
    if (!root.is_object() || root.contains("components")) return {};
    for (const auto& [key, type] : _documents)
        if (root.contains(key)) return type;
    return {};
}

TemplateFields& TemplateFields::Shared() {
    static TemplateFields shared;
    return shared;
}

// ---- parsing -------------------------------------------------------------------------------------

namespace {

// "stages/007" has its last slash at index 6, so the result is "007"; a path without a slash comes
// back whole.
std::string LastPart(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Calls itself for nested children and stops at the first fault. `where` is the place of this
// object counted from the root, empty for the root itself; `defaultName` stands unless the JSON
// gives a "name".
Result<TemplateNode> ParseNode(const nlohmann::json& j, const std::string& where, std::string_view path,
                               std::string defaultName) {
    // With path "shop/row" and where "children[1]", a wrong name reads: template 'shop/row':
    // children[1]: 'name' must be a text.
    auto fail = [&](std::string_view what) {
        return Error(Format("template '{}': {}{}", path, where.empty() ? "" : where + ": ", what));
    };
    if (!j.is_object()) return fail("an object must be a JSON object");
    TemplateNode node;
    node.name = std::move(defaultName);
    for (const auto& [key, value] : j.items()) {
        if (key == "name") {
            if (!value.is_string()) return fail("'name' must be a text");
            node.name = value.get<std::string>();
        } else if (key == "active") {
            if (!value.is_boolean()) return fail("'active' must be true or false");
            node.active = value.get<bool>();
        } else if (key == "layer") {
            // Checked before narrowing, so 4294967296 is refused rather than read as layer 0.
            if (!value.is_number_integer() || value.get<std::int64_t>() < 0 ||
                value.get<std::int64_t>() > 31 ||
                (value.is_number_unsigned() && value.get<std::uint64_t>() > 31))
                return fail("'layer' must be an integer from 0 to 31");
            node.layer = value.get<int>();
        } else if (key == "components") {
            if (!value.is_array()) return fail("'components' must be a list");
            for (std::size_t i = 0; i < value.size(); ++i) {
                const nlohmann::json& c = value[i];
                const std::string at = Format("components[{}]", i);
                // The order of these tests matters: operator[] on a const JSON object needs the
                // key to exist, and get<std::string>() throws on a value that is not a text.
                if (!c.is_object() || !c.contains("type") || !c["type"].is_string() ||
                    c["type"].get<std::string>().empty()) {
                    return fail(at + " needs a text 'type'");
                }
                // The whole JSON object is kept, since its other keys can be judged only by the
                // type's reader when the template is built.
                node.components.push_back({c["type"].get<std::string>(), c});
            }
        } else if (key == "children") {
            if (!value.is_array()) return fail("'children' must be a list");
            for (std::size_t i = 0; i < value.size(); ++i) {
                // Places grow from the root down: the first child of the second child is
                // "children[1].children[0]".
                const std::string at = (where.empty() ? "" : where + ".") + Format("children[{}]", i);
                auto child = ParseNode(value[i], at, path, "Object");
                // The child's message already carries the full place and the template path, so it
                // is passed up unchanged.
                if (!child) return Error(child.error());
                node.children.push_back(std::move(child.value()));
            }
        } else {
            // Refusing unknown keys turns a misspelled "childern" into an error instead of a
            // silently missing subtree.
            return fail(Format("unknown key '{}' (name, active, layer, components, children)", key));
        }
    }
    return node;
}

}  // namespace

Result<ObjectTemplate> ObjectTemplate::Parse(const nlohmann::json& document, std::string_view path,
                                             const TemplateFields& fields) {
    ObjectTemplate t;
    t._path = std::string(path);
    // Document kinds are tested before ParseNode, which would refuse their root key as unknown.
    // The resulting single object keeps the defaults of TemplateNode: active, layer 0, no
    // children.
    if (const std::string type = fields.DocumentComponentFor(document); !type.empty()) {
        t._root.name = LastPart(path);
        t._root.components.push_back({type, document});
        return t;
    }
    auto root = ParseNode(document, "", path, LastPart(path));
    if (!root) return Error(root.error());
    t._root = std::move(root.value());
    return t;
}

Result<ObjectTemplate> ObjectTemplate::ParseText(std::string_view text, std::string_view path,
                                                 const TemplateFields& fields) {
    nlohmann::json document;
    // parse_error derives from exception, so its handler has to come first for the message to give
    // the byte position.
    try {
        document = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        return Error(Format("template '{}': not valid JSON at byte {}", path, e.byte));
    } catch (const nlohmann::json::exception& e) {
        // A number beyond a double ("1e400") is out_of_range, not a parse error.
        return Error(Format("template '{}': not usable JSON: {}", path, e.what()));
    }
    return Parse(document, path, fields);
}

// ---- instantiating -------------------------------------------------------------------------------

namespace {

// Carries what stays the same through the recursion. It holds references and a string_view, so it
// must not outlive the Build call that makes it.
struct Builder {
    const ComponentRegistry& registry;
    const TemplateFields& fields;
    TemplateContext context;
    std::string_view path;

    // Works depth first: the object's own components are added and read, then its children are
    // created and filled. `where` is empty for the root and otherwise ends with a dot, so
    // "children[1]." gives the place "children[1].components[0]". The first error ends the walk
    // and leaves the partial tree for Build to remove.
    Result<void> Fill(SceneObject& object, const TemplateNode& node, const std::string& where) {
        object.SetLayer(node.layer);
        for (std::size_t i = 0; i < node.components.size(); ++i) {
            const TemplateComponent& wanted = node.components[i];
            const std::string at = Format("{}components[{}]", where, i);
            Component* component = registry.Add(object, wanted.type);
            if (!component) {
                return Error(
                    Format("template '{}': {}: no component type '{}' is registered", path, at, wanted.type));
            }
            // A type without a registered reader is no error: the component is added and its JSON
            // fields are ignored.
            if (const TemplateFieldsReader* reader = fields.Find(wanted.type)) {
                if (auto read = (*reader)(*component, wanted.fields, context); !read) {
                    return Error(Format("template '{}': {} ({}): {}", path, at, wanted.type, read.error()));
                }
            }
        }
        for (std::size_t i = 0; i < node.children.size(); ++i) {
            const TemplateNode& childNode = node.children[i];
            SceneObject& child = object.GetScene().CreateObject(childNode.name, &object);
            // The child's own flag can be set before it is filled because the root above it is
            // still inactive.
            child.SetActive(childNode.active);
            if (auto filled = Fill(child, childNode, Format("{}children[{}].", where, i)); !filled)
                return filled;
        }
        return Ok();
    }
};

}  // namespace

Result<SceneObject*> ObjectTemplate::Build(Scene& scene, SceneObject* parent, TemplateContext context,
                                           const ComponentRegistry& registry,
                                           const TemplateFields& fields) const {
    // A path given by the caller is kept. The fallback is a view of _path, which lives as long as
    // this template.
    if (context.templatePath.empty()) context.templatePath = _path;
    SceneObject& root = scene.CreateObject(_root.name, parent);
    // Inactive while it is built: nothing awakes before its fields and children are there.
    root.SetActive(false);
    Builder builder{registry, fields, context, _path};
    if (auto filled = builder.Fill(root, _root, ""); !filled) {
        // Destroying the root takes the children made so far with it, so a failed build leaves no
        // half-filled tree in the scene.
        root.Destroy();
        return Error(filled.error());
    }
    // This has to come last, as an active root lets the components awake. A template marked
    // inactive stays so until someone activates the copy.
    root.SetActive(_root.active);
    return &root;
}

Result<SceneObject*> ObjectTemplate::Instantiate(SceneObject& parent, TemplateContext context,
                                                 const ComponentRegistry* registry,
                                                 const TemplateFields& fields) const {
    // A null registry means the shared one.
    return Build(parent.GetScene(), &parent, context, registry ? *registry : ComponentRegistry::Shared(),
                 fields);
}

Result<SceneObject*> ObjectTemplate::Instantiate(Scene& scene, TemplateContext context,
                                                 const ComponentRegistry* registry,
                                                 const TemplateFields& fields) const {
    return Build(scene, nullptr, context, registry ? *registry : ComponentRegistry::Shared(), fields);
}

}  // namespace engine::assets
