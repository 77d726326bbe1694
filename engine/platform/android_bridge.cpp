// The bridge answers a missing class the way a device without that SDK would: with an error that
// the caller logs and treats as "not there". Callers decide what "not there" means for them (a
// readiness query reads it as false), so nothing here logs on their behalf.
#include "engine/platform/android_bridge.h"

#include "engine/core/format.h"
#include "engine/core/service.h"

namespace engine::platform {

std::string_view JavaTypeName(const JavaValue& value) {
    switch (value.index()) {
        case 0:
            return "void";
        case 1:
            return "boolean";
        case 2:
            return "int";
        case 3:
            return "float";
        case 4:
            return "String";
        case 5:
            return "object";
    }
    return "?";
}

void AndroidBridge::RegisterClass(std::string javaName, std::shared_ptr<JavaClassBinding> binding) {
    _classes[std::move(javaName)] = std::move(binding);
}

void AndroidBridge::UnregisterClass(std::string_view javaName) {
    if (auto it = _classes.find(javaName); it != _classes.end()) _classes.erase(it);
}

bool AndroidBridge::HasClass(std::string_view javaName) const {
    return _classes.find(javaName) != _classes.end();
}

Result<JavaValue> AndroidBridge::CallStatic(std::string_view javaName, std::string_view method,
                                            std::span<const JavaValue> args) const {
    auto it = _classes.find(javaName);
    if (it == _classes.end() || !it->second)
        return Error(Format("android bridge: no Java class '{}'", javaName));
    // Hold a reference for the call: a binding may unregister itself while it answers.
    std::shared_ptr<JavaClassBinding> binding = it->second;
    return binding->CallStatic(method, args);
}

Result<JavaValue> AndroidBridge::GetStatic(std::string_view javaName, std::string_view field) const {
    auto it = _classes.find(javaName);
    if (it == _classes.end() || !it->second)
        return Error(Format("android bridge: no Java class '{}'", javaName));
    std::shared_ptr<JavaClassBinding> binding = it->second;
    return binding->GetStatic(field);
}

Result<JavaValue> AndroidJavaClass::Call(std::string_view method, std::span<const JavaValue> args) const {
    const AndroidBridge* bridge = Service<AndroidBridge>::TryGet();
    if (!bridge)
        return Error(Format("android bridge: no Java class '{}' (no bridge in this process)", _name));
    return bridge->CallStatic(_name, method, args);
}

Result<JavaValue> AndroidJavaClass::Get(std::string_view field) const {
    const AndroidBridge* bridge = Service<AndroidBridge>::TryGet();
    if (!bridge)
        return Error(Format("android bridge: no Java class '{}' (no bridge in this process)", _name));
    return bridge->GetStatic(_name, field);
}

Error AndroidJavaClass::WrongKind(std::string_view member, const JavaValue& got,
                                  std::string_view wanted) const {
    return Error(Format("android bridge: {}.{} gave {} where {} was expected", _name, member,
                        JavaTypeName(got), wanted));
}

}  // namespace engine::platform
