// Scene: a named set of scene objects, built by code from a registered builder. It owns its
// objects; its roots keep their sibling order. The engine keeps the loaded scenes (the active one
// and the one for objects that survive scene loads) and unloads a scene, destroying its objects,
// when another is loaded in its place.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/scene_object.h"

namespace engine {

class Engine;

class Scene {
public:
    Scene(Engine& engine, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return _name; }
    Engine& GetEngine() const { return _engine; }
    // Loaded: built and switched to (or the survivors' scene). A scene loading in the background
    // is not loaded yet: its objects are not found and its components are not awoken.
    bool IsLoaded() const { return _loaded; }

    // Creates an object in this scene, or under `parent` (in the parent's scene).
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    std::span<SceneObject* const> Roots() const { return _roots; }
    std::size_t ObjectCount() const { return _objects.size(); }
    // The first object with this name in hierarchy order; active objects only unless asked.
    SceneObject* FindObject(std::string_view name, bool includeInactive = false) const;

    // Every T on objects of this scene, in hierarchy order.
    template <class T>
    void CollectComponents(std::vector<T*>& out, bool includeInactive) const {
        for (SceneObject* root : _roots) {
            if (root->IsDestroyed()) continue;
            for (T* t : root->GetComponentsInChildren<T>(includeInactive))
                if (!t->IsDestroyed()) out.push_back(t);
        }
    }

private:
    friend class Engine;
    friend class SceneObject;

    void Adopt(std::unique_ptr<SceneObject> object);
    std::unique_ptr<SceneObject> Disown(SceneObject& object);
    void AddRoot(SceneObject& object, int index = -1);
    void RemoveRoot(SceneObject& object);

    Engine& _engine;
    std::string _name;
    bool _loaded = false;
    std::vector<std::unique_ptr<SceneObject>> _objects;
    std::vector<SceneObject*> _roots;
};

}  // namespace engine
