// The Android-style bridge: static calls on Java classes named by their full Java names, and reads
// of their static fields. On a phone each call crosses into the JVM; on desktop the same names
// reach implementations registered in the `AndroidBridge` registry (installed as a Service), so the
// code that calls them is the phone code unchanged. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/core/result.h"

namespace engine::platform {

// The engine's own Android player class; its static field "currentActivity" is the activity that
// native SDK calls take as their first argument.
inline constexpr const char* ANDROID_PLAYER_CLASS = "com.drawfix.engine.PlayerActivity";

// An opaque Java object handed across the bridge (the current activity, for example). Compares by
// identity; an empty one (id 0) is Java's null.
struct JavaObject {
    std::string className;
    std::uint64_t id = 0;
    bool IsNull() const { return id == 0; }
    bool operator==(const JavaObject&) const = default;
};

// A value passed to or returned by a Java call: nothing (void / null), boolean, int, float, text or
// an object.
using JavaValue = std::variant<std::monostate, bool, int, float, std::string, JavaObject>;

// Describes a value's kind for messages ("boolean", "object" ...).
std::string_view JavaTypeName(const JavaValue& value);

// The desktop side of one Java class: answers its static methods and static fields. A method or
// field the class does not have answers an error naming it.
class JavaClassBinding {
public:
    virtual ~JavaClassBinding() = default;
    virtual Result<JavaValue> CallStatic(std::string_view method, std::span<const JavaValue> args) = 0;
    virtual Result<JavaValue> GetStatic(std::string_view field) = 0;
};

// Registry of the Java classes that exist in this process, by Java name
// ("com.korvo.nimbus.NBSDKManager"). Reached through Service<AndroidBridge>; a process without one
// behaves like a device on which no class exists.
class AndroidBridge {
public:
    // Registers (or replaces) the class under its Java name.
    void RegisterClass(std::string javaName, std::shared_ptr<JavaClassBinding> binding);
    void UnregisterClass(std::string_view javaName);
    bool HasClass(std::string_view javaName) const;

    Result<JavaValue> CallStatic(std::string_view javaName, std::string_view method,
                                 std::span<const JavaValue> args) const;
    Result<JavaValue> GetStatic(std::string_view javaName, std::string_view field) const;

private:
    std::map<std::string, std::shared_ptr<JavaClassBinding>, std::less<>> _classes;
};

// A handle on one Java class as game code uses it: `AndroidJavaClass cls("com.x.Y");
// cls.CallStatic("m", activity); cls.CallStatic<bool>("ready");`. Every failure (no bridge, no such
// class or method, a result of the wrong kind) comes back as an error naming class and method;
// nothing is thrown.
class AndroidJavaClass {
public:
    explicit AndroidJavaClass(std::string javaName) : _name(std::move(javaName)) {}
    const std::string& Name() const { return _name; }

    // A static call; R is the kind the result must have (void when it is not wanted, else bool, int,
    // float, std::string or JavaObject).
    template <class R = void, class... Args>
    Result<R> CallStatic(std::string_view method, const Args&... args) const {
        const JavaValue values[] = {JavaValue(std::monostate{}), JavaValue(args)...};
        Result<JavaValue> r = Call(method, std::span<const JavaValue>(values).subspan(1));
        if constexpr (std::is_void_v<R>) {
            if (!r) return Error(r.error());
            return Ok();
        } else {
            return Expect<R>(std::move(r), method);
        }
    }

    template <class R>
    Result<R> GetStatic(std::string_view field) const {
        return Expect<R>(Get(field), field);
    }

private:
    Result<JavaValue> Call(std::string_view method, std::span<const JavaValue> args) const;
    Result<JavaValue> Get(std::string_view field) const;
    Error WrongKind(std::string_view member, const JavaValue& got, std::string_view wanted) const;

    template <class R>
    Result<R> Expect(Result<JavaValue> r, std::string_view member) const {
        if (!r) return Error(r.error());
        if (const R* v = std::get_if<R>(&*r)) return *v;
        return WrongKind(member, *r, JavaTypeName(JavaValue(R{})));
    }

    std::string _name;
};

}  // namespace engine::platform
