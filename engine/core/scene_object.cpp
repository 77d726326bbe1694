/*
 * Keeps the object tree, the active state and the attached components in step. An object's own
 * switch is combined with its parent's state into a cached flag, and a change of that flag runs
 * down the tree, waking, enabling or disabling components on the way. Those hooks may change the
 * tree again, so the walks use indexes or copied child lists and check the links once more.
 * Destroying only marks objects and queues them with the engine.
 */
#include "engine/core/scene_object.h"

#include <algorithm>
#include <cassert>

#include "engine/core/engine.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace engine {

SceneObject::SceneObject(Scene& scene, std::string name) : _name(std::move(name)), _scene(&scene) {}

SceneObject::~SceneObject() {
    // Components first, while the object and its scene still answer their destructors.
    _subscriptions.clear();
    _components.clear();
}

Engine& SceneObject::GetEngine() const {
    return _scene->GetEngine();
}

void SceneObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    ++s_shapeVersion;
    if (_parent) _parent->ChildrenChanged();
    // A root has no parent to hold it back, so it counts as having an active one.
    UpdateActiveInHierarchy(_parent ? _parent->_activeInHierarchy : true);
}

void SceneObject::RefreshActiveChildren() const {
    _activeChildren.clear();
    // Tests the child's own switch, not its hierarchy state, so the list is the same whether or
    // not this object is active.
    for (SceneObject* child : _children)
        if (child->_activeSelf) _activeChildren.push_back(child);
    _activeChildrenStale = false;
}

void SceneObject::UpdateActiveInHierarchy(bool parentActive) {
    const bool now = parentActive && _activeSelf;
    // Descendants depend on this flag, so an unchanged result ends the walk. Switching on an
    // object under an inactive parent gives false again, and no hook runs.
    if (now == _activeInHierarchy) return;
    _activeInHierarchy = now;
    Engine& engine = GetEngine();
    // Index loops: a hook may add components to this object; the new ones are handled as they come.
    for (std::size_t i = 0; i < _components.size(); ++i) {
        Component& c = *_components[i];
        if (now) {
            if (!c._awoken)
                engine.WakeComponent(c);
            else
                c.RunEnable();
        } else {
            c.RunDisable(true);
        }
        if (_activeInHierarchy != now) return;  // a hook flipped us back; that call did the rest
    }
    const std::vector<SceneObject*> children = _children;  // hooks may re-parent
    for (SceneObject* child : children) {
        // A child that a hook moved elsewhere is skipped; its own SetParent call has already
        // updated it.
        if (child->_parent == this) child->UpdateActiveInHierarchy(_activeInHierarchy);
    }
}

void SceneObject::SetParent(SceneObject* parent) {
    if (parent == _parent) return;
    // Walks up from the new parent; meeting this object means the link would close a loop. It runs
    // before anything is unlinked, so a refused call leaves the tree as it was even where asserts
    // are compiled out.
    for (SceneObject* p = parent; p; p = p->_parent) {
        assert(p != this && "SetParent: an object cannot become a child of itself or of its descendants");
        if (p == this) return;
    }
    if (_parent) {
        std::erase(_parent->_children, this);
        _parent->ChildrenChanged();
    } else {
        _scene->RemoveRoot(*this);
    }
    _parent = parent;
    if (parent) {
        // Comes after the unlinking above, which needs the old scene to find the root list. An
        // object that becomes a root stays in its current scene.
        if (parent->_scene != _scene) MoveToScene(*parent->_scene);
        parent->_children.push_back(this);
        parent->ChildrenChanged();
    } else {
        _scene->AddRoot(*this);
    }
    UpdateActiveInHierarchy(parent ? parent->_activeInHierarchy : true);
    // Joining a loaded scene from one still loading wakes what was waiting.
    if (_activeInHierarchy && !GetEngine().IsSceneHeld(*_scene)) {
        // The update above returns early when the active flag stays the same, so components still
        // waiting need this separate pass.
        for (std::size_t i = 0; i < _components.size(); ++i)
            if (!_components[i]->_awoken) GetEngine().WakeComponent(*_components[i]);
    }
    NotifyParentChanged();
}

void SceneObject::NotifyParentChanged() {
    for (std::size_t i = 0; i < _components.size(); ++i) {
        Component& c = *_components[i];
        if (c._awoken && !c._skipLifecycle && !c._destroyed) c.OnParentChanged();
    }
    const std::vector<SceneObject*> children = _children;
    for (SceneObject* child : children)
        if (child->_parent == this) child->NotifyParentChanged();
}

void SceneObject::MoveToScene(Scene& scene) {
    if (_scene == &scene) return;
    // Adopt sets the new scene and index; the loop below then carries the subtree along, so
    // children share their parent's scene.
    scene.Adopt(_scene->Disown(*this));
    for (SceneObject* child : _children) child->MoveToScene(scene);
}

int SceneObject::SiblingIndex() const {
    const std::vector<SceneObject*>& list = _parent ? _parent->_children : _scene->_roots;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void SceneObject::SetSiblingIndex(int index) {
    std::vector<SceneObject*>& list = _parent ? _parent->_children : _scene->_roots;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    // The index counts the list without this object. For A, B, C, moving A to 2 leaves B, C and
    // inserts at the end, giving B, C, A.
    const int clamped = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + clamped, this);
    if (_parent) _parent->ChildrenChanged();
}

void SceneObject::SetAsLastSibling() {
    const std::vector<SceneObject*>& list = _parent ? _parent->_children : _scene->_roots;
    SetSiblingIndex(static_cast<int>(list.size()));
}

SceneObject* SceneObject::FindChild(std::string_view path) const {
    const SceneObject* at = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        // For "a/b" this takes "a" and leaves "b" for the next round; without a slash it takes the
        // rest. Among siblings of the same name the first wins, with no return to try the others,
        // and inactive children match too.
        const std::string_view name = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (const SceneObject* child : at->_children) {
            if (child->_name == name) {
                next = child;
                break;
            }
        }
        if (!next) return nullptr;
        at = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    // An empty path never leaves this object and gives nullptr.
    return at == this ? nullptr : const_cast<SceneObject*>(at);
}

SceneObject& SceneObject::Root() {
    SceneObject* o = this;
    while (o->_parent) o = o->_parent;
    return *o;
}

void SceneObject::SetLayer(int layer) {
    assert(layer >= 0 && layer < Layers::COUNT && "SetLayer: layer numbers are 0..31");
    // Where asserts are compiled out, the clamp still keeps the number in the table's range: 40
    // becomes 31.
    _layer = std::clamp(layer, 0, Layers::COUNT - 1);
}

void SceneObject::Destroy() {
    if (_destroyed) return;
    // Set before queueing and recursing, so repeated calls do nothing and each object is queued
    // once, parents ahead of their children.
    _destroyed = true;
    GetEngine().QueueDestroy(*this);
    for (SceneObject* child : _children) child->Destroy();
}

Component& SceneObject::Attach(std::unique_ptr<Component> component) {
    assert(component && "AddComponent: the component is null");
    assert(!component->_owner && "AddComponent: the component is already on an object");
    // Stays valid after the move and when the vector grows, since the vector holds pointers.
    Component& c = *component;
    c._owner = this;
    _components.push_back(std::move(component));
    ComponentsChanged();
    Engine& engine = GetEngine();
    engine.RegisterComponent(c);
    if (_destroyed) {
        c._destroyed = true;  // goes with its object at the sweep, without hooks
    } else if (_activeInHierarchy && !engine.IsSceneHeld(*_scene)) {
        // Otherwise the component stays unawoken; on an inactive object, UpdateActiveInHierarchy
        // wakes it at activation.
        engine.WakeComponent(c);
    }
    return c;
}

}  // namespace engine
