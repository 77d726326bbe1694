// The native-to-game message methods that both ad bridges carry on "AdObject": each takes one text
// and runs one slot of KVUniversalFunc, so a message has the same effect whichever bridge gets it.
#pragma once

#include <string_view>

namespace engine {
class Component;
}

namespace game::sdk {

// Registers every message method on the component. `bridgeTag` starts the bridge's own log lines
// ("[KVAndroidAdManager]").
void AddAdObjectMessageHandlers(engine::Component& bridge, std::string_view bridgeTag);

// The scene object the native SDK addresses its messages to.
inline constexpr const char* AD_OBJECT_NAME = "AdObject";

}  // namespace game::sdk
