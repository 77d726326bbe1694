/*
 * Owns the objects of a scene and keeps two separate orders. The owning vector is unordered: Adopt
 * records each object's index in it, and Disown uses that index to remove without a search.
 * Sibling order lives in the root list and in each object's child list, which is what searches
 * follow.
 */
#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace engine {

Scene::Scene(Engine& engine, std::string name) : _engine(engine), _name(std::move(name)) {}

Scene::~Scene() {
    // The engine unloads scenes with their hooks; what is left here goes quietly, children first so
    // that no object outlives its parent's bookkeeping.
    _roots.clear();
    while (!_objects.empty()) _objects.pop_back();
}

SceneObject& Scene::CreateObject(std::string name, SceneObject* parent) {
    Scene& target = parent ? parent->GetScene() : *this;
    std::unique_ptr<SceneObject> owned(new SceneObject(target, std::move(name)));
    SceneObject& object = *owned;
    target.Adopt(std::move(owned));
    if (parent) {
        object._parent = parent;
        parent->_children.push_back(&object);
        parent->ChildrenChanged();
        // A new object has no components or children, so the flag is set directly; there are no
        // hooks to run.
        object._activeInHierarchy = parent->IsActiveInHierarchy();
    } else {
        target.AddRoot(object);
        object._activeInHierarchy = true;
    }
    return object;
}

SceneObject* Scene::FindObject(std::string_view name, bool includeInactive) const {
    // Depth first in hierarchy order, so the answer does not depend on creation order.
    std::vector<SceneObject*> stack(_roots.rbegin(), _roots.rend());
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        if (o->IsDestroyed() || (!includeInactive && !o->IsActiveInHierarchy())) continue;
        if (o->Name() == name) return o;
        // Pushed in reverse so the first child is popped next. A skipped object never gets here,
        // so its whole subtree is skipped with it.
        for (auto it = o->_children.rbegin(); it != o->_children.rend(); ++it) stack.push_back(*it);
    }
    return nullptr;
}

void Scene::Adopt(std::unique_ptr<SceneObject> object) {
    object->_scene = this;
    object->_sceneIndex = _objects.size();
    _objects.push_back(std::move(object));
}

std::unique_ptr<SceneObject> Scene::Disown(SceneObject& object) {
    const std::size_t index = object._sceneIndex;
    std::unique_ptr<SceneObject> owned = std::move(_objects[index]);
    // The last object fills the gap: removing index 1 of 4 moves the object at 3 to 1 and corrects
    // its stored index.
    if (index + 1 != _objects.size()) {
        _objects[index] = std::move(_objects.back());
        _objects[index]->_sceneIndex = index;
    }
    _objects.pop_back();
    return owned;
}

void Scene::AddRoot(SceneObject& object, int index) {
    if (index < 0 || index >= static_cast<int>(_roots.size()))
        _roots.push_back(&object);
    else
        _roots.insert(_roots.begin() + index, &object);
}

void Scene::RemoveRoot(SceneObject& object) {
    std::erase(_roots, &object);
}

}  // namespace engine
