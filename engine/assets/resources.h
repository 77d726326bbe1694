// Resources: pictures and object templates loaded by path without extension from the content
// folder ("stages/007" is stages/007.png, stages/007.svg or stages/007.json, first found). Each
// load answers one of three ways: the resource, none (nothing at that path), or an error (the path
// names a resource of another kind, a file that does not decode, or a path that leaves the folder).
// Loaded resources are kept until Unload or Clear. Main thread only.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/assets/object_template.h"
#include "engine/core/result.h"
#include "engine/render/texture.h"

namespace engine::assets {

enum class ResourceKind { Texture, ObjectTemplate };
const char* ToString(ResourceKind kind);

// The answer of a load: a value, none (nullopt), or an error.
template <class T>
using Loaded = Result<std::optional<T>>;

class Resources {
public:
    explicit Resources(std::filesystem::path root);

    const std::filesystem::path& Root() const { return _root; }

    // What is at `path`, and in which file; none when nothing is. An error for a path that may
    // not be used (absolute, "..", leaving the folder through a link).
    struct Found {
        ResourceKind kind;
        std::filesystem::path file;
    };
    Loaded<Found> Find(std::string_view path) const;

    // A picture (PNG or SVG).
    Loaded<render::Texture> LoadTexture(std::string_view path);
    // An object template (JSON). Instantiate it with a TemplateContext naming these resources,
    // or use Instantiate below.
    Loaded<std::shared_ptr<const ObjectTemplate>> LoadTemplate(std::string_view path);
    // Loads the template at `path` and places a copy under `parent`: none when there is no
    // resource, an error when it is not a template or does not build.
    Loaded<SceneObject*> Instantiate(std::string_view path, SceneObject& parent);

    // A data file by its full relative name ("catalogue/007.json", "audio/coin.wav"), kept inside
    // the folder.
    Result<std::filesystem::path> ResolveFile(std::string_view relativeFile) const;

    // Forgets one loaded resource, or all; holders of a texture keep their copy.
    void Unload(std::string_view path);
    void Clear();

private:
    Result<std::filesystem::path> Resolve(std::string_view relative) const;

    std::filesystem::path _root;
    std::filesystem::path _base;  // _root resolved once (empty when it could not be)
    std::map<std::string, render::Texture, std::less<>> _textures;
    std::map<std::string, std::shared_ptr<const ObjectTemplate>, std::less<>> _templates;
};

}  // namespace engine::assets
