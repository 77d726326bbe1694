// ComponentRegistry: component factories by type name, so that object templates described as data
// can add components ("Button", "Image" ...). Modules register their types at start; registering a
// name twice replaces the factory. Shared() is the one registry of the process.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/scene_object.h"

namespace engine {

class ComponentRegistry {
public:
    using Factory = std::function<Component&(SceneObject&)>;

    void Register(std::string typeName, Factory factory);
    template <class T>
    void Register(std::string typeName) {
        Register(std::move(typeName), [](SceneObject& o) -> Component& { return o.AddComponent<T>(); });
    }
    bool Has(std::string_view typeName) const;
    // Adds a component of the named type to `object`; nullptr (and nothing added) for an unknown name.
    Component* Add(SceneObject& object, std::string_view typeName) const;
    std::vector<std::string> Names() const;

    static ComponentRegistry& Shared();

private:
    std::map<std::string, Factory, std::less<>> _factories;
};

}  // namespace engine
