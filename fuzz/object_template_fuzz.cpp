// Feeds arbitrary text to the object-template reader, with the keyframe document kind registered
// as the game registers it. It must answer with a template or a reason naming the template, never
// crash or hang; and a template it accepts must say what the JSON says: every name, flag and layer
// as written, every component typed, every child in place.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/assets/object_template.h"

namespace {

using engine::assets::ObjectTemplate;
using engine::assets::TemplateFields;
using engine::assets::TemplateNode;
using nlohmann::json;

constexpr std::string_view kPath = "gifanimation/Fuzz_Before";

const TemplateFields& Fields() {
    static const TemplateFields fields = [] {
        TemplateFields f;
        f.RegisterDocument("layers", "StageAnimation");
        return f;
    }();
    return fields;
}

// Compares one parsed object with the JSON it came from, children included.
void Check(const TemplateNode& node, const json& j, const std::string& defaultName) {
    if (!j.is_object()) std::abort();
    if (node.name != (j.contains("name") ? j["name"].get<std::string>() : defaultName)) std::abort();
    if (node.active != j.value("active", true)) std::abort();
    if (node.layer < 0 || node.layer > 31) std::abort();
    // Compared as the widest integer, so a layer that only fits after narrowing shows up.
    if (j.contains("layer") && j["layer"].get<std::int64_t>() != node.layer) std::abort();
    const json components = j.value("components", json::array());
    if (node.components.size() != components.size()) std::abort();
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (node.components[i].type.empty() || node.components[i].type != components[i]["type"]) std::abort();
        if (node.components[i].fields != components[i]) std::abort();
    }
    const json children = j.value("children", json::array());
    if (node.children.size() != children.size()) std::abort();
    for (std::size_t i = 0; i < children.size(); ++i) Check(node.children[i], children[i], "Object");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::Result<ObjectTemplate> parsed = ObjectTemplate::ParseText(text, kPath, Fields());
    if (!parsed) {
        // Every refusal names the template, so a log line leads back to the file.
        if (parsed.error().rfind("template '" + std::string(kPath) + "': ", 0) != 0) std::abort();
        return 0;
    }
    if (parsed->Path() != kPath) std::abort();
    const json document = json::parse(text);
    const TemplateNode& root = parsed->Root();
    if (!Fields().DocumentComponentFor(document).empty()) {
        // A keyframe document: one object named after the file, whose one component reads it all.
        if (root.name != "Fuzz_Before" || !root.active || root.layer != 0 || !root.children.empty() ||
            root.components.size() != 1 || root.components[0].type != "StageAnimation" ||
            root.components[0].fields != document) {
            std::abort();
        }
        return 0;
    }
    Check(root, document, "Fuzz_Before");
    return 0;
}
