/*
 * Calls fake Java classes through the bridge the way game code would. A test registers a
 * JavaClassBinding under a Java class name, and AndroidJavaClass then finds it by that name
 * through the AndroidBridge service, passes the arguments on as JavaValue items and converts the
 * answer to the requested type. The bridge is shared state, so it must be installed before the
 * calls, and each test puts its own in place.
 */
#include "engine/platform/android_bridge.h"

#include <gtest/gtest.h>

#include "engine/core/format.h"
#include "engine/core/service.h"

using namespace engine::platform;

namespace {

// A Java class with one static method that echoes its arguments' count and one static field.
class EchoClass final : public JavaClassBinding {
public:
    // Holds a copy of the arguments of each call, because the span passed in is just a view of
    // values owned by the caller.
    std::vector<std::vector<JavaValue>> calls;
    engine::Result<JavaValue> CallStatic(std::string_view method, std::span<const JavaValue> args) override {
        // Recording comes before the name is looked at, so a call to an unknown method is kept
        // too.
        calls.emplace_back(args.begin(), args.end());
        if (method == "count") return JavaValue(static_cast<int>(args.size()));
        if (method == "ready") return JavaValue(true);
        // An empty JavaValue is the answer of a method that returns nothing.
        if (method == "run") return JavaValue();
        return engine::Error(engine::Format("no method {}", method));
    }
    engine::Result<JavaValue> GetStatic(std::string_view field) override {
        // The id 7 is what the test looks for to see that the object's identity survives the trip
        // out and back in as an argument.
        if (field == "currentActivity") return JavaValue(JavaObject{"android.app.Activity", 7});
        return engine::Error("no field");
    }
};

}  // namespace

TEST(AndroidBridge, CallsStaticMethodsOfARegisteredClassByItsJavaName) {
    engine::ScopedService<AndroidBridge> bridge(std::make_unique<AndroidBridge>());
    auto echo = std::make_shared<EchoClass>();
    bridge->RegisterClass("com.example.Echo", echo);

    AndroidJavaClass cls("com.example.Echo");
    const JavaObject activity = *cls.GetStatic<JavaObject>("currentActivity");
    EXPECT_EQ(activity.id, 7u);
    // Without a type argument the call reports just success or failure. The three arguments are of
    // different kinds so that the checks below also show that kind and order are kept.
    EXPECT_TRUE(cls.CallStatic("run", activity, 2.5f, std::string("text")).ok());
    ASSERT_EQ(echo->calls.size(), 1u);
    EXPECT_EQ(std::get<JavaObject>(echo->calls[0][0]), activity);
    EXPECT_EQ(std::get<float>(echo->calls[0][1]), 2.5f);
    EXPECT_EQ(std::get<std::string>(echo->calls[0][2]), "text");
    // The fallback of -1 cannot be a real count, so a failed call is told apart from a wrong
    // number.
    EXPECT_EQ(cls.CallStatic<int>("count", 1, 2, 3).value_or(-1), 3);
    EXPECT_TRUE(cls.CallStatic<bool>("ready").value_or(false));
}

TEST(AndroidBridge, FailuresComeBackAsErrorsNamingClassAndMember) {
    struct Case {
        const char* name;
        bool installBridge;
        const char* className;
        const char* method;
        const char* errorPart;
    };
    // In the last row the call itself succeeds: count gets no arguments and answers the int 0. The
    // error comes from asking for a bool, since an int is not converted.
    const Case cases[] = {
        {"no bridge at all", false, "com.example.Echo", "ready", "no Java class 'com.example.Echo'"},
        {"class not registered", true, "com.example.Missing", "ready", "no Java class 'com.example.Missing'"},
        {"method missing", true, "com.example.Echo", "nope", "no method nope"},
        {"wrong result kind", true, "com.example.Echo", "count",
         "com.example.Echo.count gave int where boolean"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes out a bridge that may already be installed and holds on to it, so that the first
        // row really runs without one.
        std::unique_ptr<AndroidBridge> saved = engine::Service<AndroidBridge>::Release();
        if (c.installBridge) {
            engine::Service<AndroidBridge>::Emplace();
            engine::Service<AndroidBridge>::Get().RegisterClass("com.example.Echo",
                                                                std::make_shared<EchoClass>());
        }
        engine::Result<bool> r = AndroidJavaClass(c.className).CallStatic<bool>(c.method);
        EXPECT_FALSE(r.ok());
        EXPECT_NE(r.error().find(c.errorPart), std::string::npos) << r.error();
        // The bridge of this row has to go before the saved one returns, or the next row would
        // start with classes left over from it.
        engine::Service<AndroidBridge>::Uninstall();
        if (saved) engine::Service<AndroidBridge>::Install(std::move(saved));
    }
}

TEST(AndroidBridge, UnregisteredClassIsGoneAndABindingMayUnregisterItselfMidCall) {
    engine::ScopedService<AndroidBridge> bridge(std::make_unique<AndroidBridge>());
    class SelfRemoving final : public JavaClassBinding {
    public:
        engine::Result<JavaValue> CallStatic(std::string_view, std::span<const JavaValue>) override {
            // The test keeps no pointer to this binding. Once the bridge drops its entry here, the
            // object lives on only if the call in progress holds a reference of its own; otherwise
            // it would be destroyed inside its own method.
            engine::Service<AndroidBridge>::Get().UnregisterClass("com.example.Once");
            return JavaValue(true);
        }
        engine::Result<JavaValue> GetStatic(std::string_view) override { return engine::Error("none"); }
    };
    bridge->RegisterClass("com.example.Once", std::make_shared<SelfRemoving>());
    EXPECT_TRUE(AndroidJavaClass("com.example.Once").CallStatic<bool>("go").value_or(false));
    EXPECT_FALSE(bridge->HasClass("com.example.Once"));
    // The name is looked up again for the new call, so it now fails like a class that was never
    // registered.
    EXPECT_FALSE(AndroidJavaClass("com.example.Once").CallStatic("go").ok());
}
