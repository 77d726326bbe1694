// SceneObject: a named node of a scene, with an active flag, a parent and children in sibling
// order, a layer number and the components on it. Its scene owns it; refer to it elsewhere with
// Handle<SceneObject>. Create one with Scene::CreateObject or engine::CreateObject. Destroy()
// marks it and its children; they still answer until the sweep at the end of the frame.
#pragma once

#include <cassert>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/rx/subscription.h"

namespace engine {

class Scene;
class Engine;

class SceneObject final : public Object {
public:
    ~SceneObject() override;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    Handle<SceneObject> GetHandle() const { return Handle<SceneObject>(this); }
    Scene& GetScene() const { return *_scene; }
    Engine& GetEngine() const;

    // Active flags: the object's own, and whether it and all its parents are active.
    void SetActive(bool active);
    bool IsActiveSelf() const { return _activeSelf; }
    bool IsActiveInHierarchy() const { return _activeInHierarchy; }

    // The hierarchy. A new parent may be in another scene; the object then moves to that scene.
    // nullptr makes it a root of its scene. An object cannot become its own descendant (asserted).
    SceneObject* Parent() const { return _parent; }
    void SetParent(SceneObject* parent);
    std::span<SceneObject* const> Children() const { return _children; }
    std::size_t ChildCount() const { return _children.size(); }
    SceneObject* Child(std::size_t index) const {
        return index < _children.size() ? _children[index] : nullptr;
    }
    // The children whose own active flag is set, in sibling order: under an object active in the
    // hierarchy, those that are too. A walk of what shows visits these without touching the
    // inactive ones (a screen keeps a thousand hidden objects under its shown ones).
    std::span<SceneObject* const> ActiveChildren() const {
        if (_activeChildrenStale) RefreshActiveChildren();
        return _activeChildren;
    }
    // A byte the UI walk keeps about this object's components (whether any of them can draw),
    // good until the components change; NO_NOTE when there is none for the present ones.
    static constexpr std::uint8_t NO_NOTE = 0xff;
    std::uint8_t ComponentNote() const { return _noteVersion == _componentsVersion ? _note : NO_NOTE; }
    void SetComponentNote(std::uint8_t note) const {
        _note = note;
        _noteVersion = _componentsVersion;
    }
    // Counts changes of any object's children, own active flag or components, in every scene:
    // what the UI walk keeps about the shape of a subtree holds while this stays the same.
    static std::uint32_t ShapeVersion() { return s_shapeVersion; }
    // What the UI walk keeps about the subtree under this object, good while ShapeVersion() is
    // unchanged: whether anything in it can draw, and the active children worth a visit when
    // some are not (all of them when `all`).
    struct WalkNote {
        bool valid = false, draws = false, all = true;
    };
    WalkNote GetWalkNote() const {
        return {.valid = _walkVersion == s_shapeVersion, .draws = _walkDraws, .all = _walkAll};
    }
    void SetWalkNote(bool draws, bool all, std::vector<SceneObject*> children) const {
        _walkVersion = s_shapeVersion;
        _walkDraws = draws;
        _walkAll = all;
        _walkChildren = std::move(children);
    }
    // The children kept by the last SetWalkNote when not all.
    std::span<SceneObject* const> WalkChildren() const { return _walkChildren; }
    // Asks the processor to fetch the flags, the note and the active children, ahead of a visit
    // that may stop there.
    void PrefetchHeadForWalk() const { __builtin_prefetch(&_activeSelf); }
    // Asks the processor to fetch what such a walk reads of this object (its flags and the
    // remembered component lookups), ahead of the visit.
    void PrefetchForWalk() const {
        const char* p = reinterpret_cast<const char*>(&_activeSelf);
        for (const char* end = reinterpret_cast<const char*>(_lookups + LOOKUP_SLOTS); p < end; p += 64)
            __builtin_prefetch(p);
    }
    // The same for the components that lookups found (their flags and what the walk reads first);
    // after PrefetchForWalk of every object to be visited, so that their misses overlap too.
    void PrefetchLookedUpForWalk() const {
        if (_lookupVersion != _componentsVersion) return;
        for (std::uint8_t i = 0; i < _lookupCount; ++i)
            if (_lookups[i].found) __builtin_prefetch(_lookups[i].found);
    }
    // Position among its siblings (among the scene's roots for a root).
    int SiblingIndex() const;
    // Moves it among its siblings; clamped to the range.
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // The child with this name, or a path of names "Panel/Button"; nullptr when missing.
    SceneObject* FindChild(std::string_view path) const;
    SceneObject& Root();

    int Layer() const { return _layer; }
    void SetLayer(int layer);

    // Hidden objects are left out of hierarchy listings (tools, the samples browser); nothing else.
    void SetHiddenInHierarchy(bool hidden) { _hidden = hidden; }
    bool IsHiddenInHierarchy() const { return _hidden; }

    // Marks this object and its children for the end-of-frame sweep.
    void Destroy();
    bool IsDestroyed() const { return _destroyed; }

    // Adds a component made from the arguments; hooks run as described in component.h.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        Attach(std::move(owned));
        return ref;
    }
    Component& AddComponent(std::unique_ptr<Component> component) { return Attach(std::move(component)); }

    // The first component of type T (or derived from it) on this object, or nullptr. Answers are
    // remembered until the object's components change: the renderer alone asks every object it
    // draws for eight types each frame, and a failed dynamic_cast costs tens of nanoseconds.
    template <class T>
    T* GetComponent() const {
        const void* tag = &TYPE_TAG<T>;
        if (_lookupVersion != _componentsVersion) {
            _lookupCount = 0;
            _lookupVersion = _componentsVersion;
        }
        for (std::uint8_t i = 0; i < _lookupCount; ++i)
            if (_lookups[i].tag == tag) return static_cast<T*>(_lookups[i].found);
        T* found = nullptr;
        for (const auto& c : _components)
            if ((found = dynamic_cast<T*>(c.get()))) break;
        const std::uint8_t at = _lookupCount < LOOKUP_SLOTS ? _lookupCount++ : _lookupNext++ % LOOKUP_SLOTS;
        _lookups[at] = {tag, found};
        return found;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Depth first from this object, itself included; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (SceneObject* child : _children)
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    // The first T on this object or any parent, or nullptr.
    template <class T>
    T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->_parent)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    std::span<const std::unique_ptr<Component>> Components() const { return _components; }

    // Keeps a subscription until this object is destroyed.
    void AddSubscription(rx::Subscription subscription) { _subscriptions.push_back(std::move(subscription)); }

private:
    friend class Scene;
    friend class Engine;
    friend class Component;

    SceneObject(Scene& scene, std::string name);
    Component& Attach(std::unique_ptr<Component> component);
    void UpdateActiveInHierarchy(bool parentActive);
    // Called whenever _children changes, or a child's own active flag.
    void ChildrenChanged() {
        _activeChildrenStale = true;
        ++s_shapeVersion;
    }
    void RefreshActiveChildren() const;
    void NotifyParentChanged();
    void MoveToScene(Scene& scene);

    // One address per type, whichever translation unit asks.
    template <class T>
    static constexpr char TYPE_TAG = 0;
    struct Lookup {
        const void* tag = nullptr;
        void* found = nullptr;
    };
    static constexpr std::uint8_t LOOKUP_SLOTS = 12;  // the renderer asks for ten types
    // Called whenever _components changes.
    void ComponentsChanged() {
        ++_componentsVersion;
        ++s_shapeVersion;
    }

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !_activeInHierarchy) return;
        for (const auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (SceneObject* child : _children) child->CollectInChildren<T>(out, includeInactive);
    }

    // What the frame's walk of the UI reads of every object it visits comes first, together: the
    // walk touches a few hundred objects a frame, each fetched from memory anew.
    bool _activeSelf = true;
    bool _activeInHierarchy = false;  // set when it enters the hierarchy
    bool _destroyed = false;
    bool _hidden = false;
    mutable bool _activeChildrenStale = false;
    mutable std::uint8_t _lookupCount = 0, _lookupNext = 0;
    mutable std::uint8_t _note = NO_NOTE;
    std::uint32_t _componentsVersion = 1;
    mutable std::uint32_t _lookupVersion = 0;  // _lookups hold answers for this version
    mutable std::uint32_t _noteVersion = 0;    // _note holds the answer for this version
    mutable std::uint32_t _walkVersion = 0;    // the walk note holds for this shape version
    mutable bool _walkDraws = false, _walkAll = true;
    SceneObject* _parent = nullptr;
    mutable std::vector<SceneObject*> _activeChildren;  // kept by ActiveChildren()
    mutable std::vector<SceneObject*> _walkChildren;    // kept by SetWalkNote
    static inline std::uint32_t s_shapeVersion = 1;
    mutable Lookup _lookups[LOOKUP_SLOTS];

    std::string _name;
    Scene* _scene;
    std::vector<SceneObject*> _children;
    std::vector<std::unique_ptr<Component>> _components;
    std::vector<rx::Subscription> _subscriptions;
    int _layer = 0;
    std::size_t _sceneIndex = 0;  // position in the scene's object list
};

template <class T>
T* Component::GetComponent() const {
    return _owner->GetComponent<T>();
}

}  // namespace engine
