/*
 * Maps type names to factories and, on Add, runs the named factory on the object and returns the
 * address of the component it gives back.
 */
#include "engine/core/component_registry.h"

namespace engine {

void ComponentRegistry::Register(std::string typeName, Factory factory) {
    _factories.insert_or_assign(std::move(typeName), std::move(factory));
}

bool ComponentRegistry::Has(std::string_view typeName) const {
    return _factories.find(typeName) != _factories.end();
}

Component* ComponentRegistry::Add(SceneObject& object, std::string_view typeName) const {
    auto it = _factories.find(typeName);
    if (it == _factories.end()) return nullptr;
    return &it->second(object);
}

// The names come out sorted, not in order of registration, because std::map walks its keys in
// order.
std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> names;
    names.reserve(_factories.size());
    for (const auto& [name, factory] : _factories) names.push_back(name);
    return names;
}

ComponentRegistry& ComponentRegistry::Shared() {
    static ComponentRegistry registry;
    return registry;
}

}  // namespace engine
