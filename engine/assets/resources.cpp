// A path is tried with each extension in turn; the first file found decides the kind, so a stage
// that has both stages/007.png and stages/007.svg shows the PNG (a hand-tuned raster beats the
// source it came from). Every candidate is resolved inside the root (safe_path.h): content paths are data.
#include "engine/assets/resources.h"

#include <fstream>
#include <sstream>

#include "engine/assets/safe_path.h"
#include "engine/core/format.h"

namespace engine::assets {
namespace {

struct Extension {
    const char* suffix;
    ResourceKind kind;
};
// The order is the priority. If both stages/007.png and stages/007.json exist, the path is a
// picture and LoadTemplate answers with an error.
constexpr Extension EXTENSIONS[] = {
    {".png", ResourceKind::Texture},
    {".svg", ResourceKind::Texture},
    {".json", ResourceKind::ObjectTemplate},
};

}  // namespace

const char* ToString(ResourceKind kind) {
    switch (kind) {
        case ResourceKind::Texture:
            return "picture";
        case ResourceKind::ObjectTemplate:
            return "object template";
    }
    // Reached only by a value outside the enum.
    return "?";
}

Resources::Resources(std::filesystem::path root) : _root(std::move(root)) {
    std::error_code ec;
    // The error_code overload reports failure without throwing. An empty _base then makes Resolve
    // work out the root again on each call, so a folder that cannot be resolved now may still be
    // found later.
    _base = std::filesystem::weakly_canonical(_root, ec);
    if (ec) _base.clear();
}

Result<std::filesystem::path> Resources::Resolve(std::string_view relative) const {
    return _base.empty() ? ResolveInsideRoot(_root, relative) : ResolveInsideResolvedRoot(_base, relative);
}

Loaded<Resources::Found> Resources::Find(std::string_view path) const {
    // Tested here because the suffix would hide it: an empty path plus ".png" is no longer empty
    // to the path check.
    if (path.empty()) return Error("resources: empty path");
    for (const Extension& ext : EXTENSIONS) {
        auto file = Resolve(std::string(path) + ext.suffix);
        // A refused path ends the search at once, so the caller sees an error and not "nothing
        // there".
        if (!file) return Error(Format("resources: '{}': {}", path, file.error()));
        std::error_code ec;
        // With the error_code a missing file simply gives false, and a folder named like a picture
        // is passed over.
        if (std::filesystem::is_regular_file(*file, ec)) return std::optional<Found>(Found{ext.kind, *file});
    }
    return std::optional<Found>();
}

Loaded<render::Texture> Resources::LoadTexture(std::string_view path) {
    // The cache is keyed by the path without extension and is asked before the disk, so a changed
    // file is not noticed until Unload or Clear. Misses and errors are not cached; the next call
    // looks again.
    if (auto it = _textures.find(path); it != _textures.end()) return std::optional(it->second);
    auto found = Find(path);
    if (!found) return Error(found.error());
    if (!*found) return std::optional<render::Texture>();
    if ((*found)->kind != ResourceKind::Texture) {
        return Error(Format("resources: '{}' is an {}, not a picture", path, ToString((*found)->kind)));
    }
    render::Texture texture = render::Texture::Load((*found)->file);
    if (!texture.IsValid()) {
        return Error(
            Format("resources: '{}' ({}) does not decode as a picture", path, (*found)->file.string()));
    }
    _textures.emplace(std::string(path), texture);
    return std::optional(texture);
}

Loaded<std::shared_ptr<const ObjectTemplate>> Resources::LoadTemplate(std::string_view path) {
    using Answer = std::optional<std::shared_ptr<const ObjectTemplate>>;
    // Templates are shared, so one still held by a caller survives Unload.
    if (auto it = _templates.find(path); it != _templates.end()) return Answer(it->second);
    auto found = Find(path);
    if (!found) return Error(found.error());
    if (!*found) return Answer();
    if ((*found)->kind != ResourceKind::ObjectTemplate) {
        return Error(
            Format("resources: '{}' is a {}, not an object template", path, ToString((*found)->kind)));
    }
    std::ifstream in((*found)->file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) return Error(Format("resources: cannot read '{}'", (*found)->file.string()));
    // The path goes in without extension, so an unnamed root in stages/007.json is called "007".
    auto parsed = ObjectTemplate::ParseText(text.str(), path);
    if (!parsed) return Error(Format("resources: {}", parsed.error()));
    auto shared = std::make_shared<const ObjectTemplate>(std::move(parsed.value()));
    _templates.emplace(std::string(path), shared);
    return Answer(shared);
}

Loaded<SceneObject*> Resources::Instantiate(std::string_view path, SceneObject& parent) {
    auto loaded = LoadTemplate(path);
    if (!loaded) return Error(loaded.error());
    // The outer Result holds an optional: no error but an empty optional means there is no
    // resource, which is passed on as none.
    if (!*loaded) return std::optional<SceneObject*>();
    auto copy = (**loaded)->Instantiate(parent, TemplateContext{.resources = this, .templatePath = path});
    if (!copy) return Error(copy.error());
    return std::optional<SceneObject*>(*copy);
}

// Adds no extension and does not ask whether the file exists; a good result only means that the
// path stays inside the folder.
Result<std::filesystem::path> Resources::ResolveFile(std::string_view relativeFile) const {
    auto file = Resolve(relativeFile);
    if (!file) return Error(Format("resources: {}", file.error()));
    return file;
}

void Resources::Unload(std::string_view path) {
    // Both maps are tried because the path does not tell the kind; a path that was not loaded does
    // nothing. Erasing goes through the iterator, as the map's erase by key would need a
    // std::string.
    if (auto it = _textures.find(path); it != _textures.end()) _textures.erase(it);
    if (auto it = _templates.find(path); it != _templates.end()) _templates.erase(it);
}

void Resources::Clear() {
    _textures.clear();
    _templates.clear();
}

}  // namespace engine::assets
