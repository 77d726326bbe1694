// Where KVTools.ConfigValueForKey gets the publisher's remote values. On Android there is no source
// and every key reads empty; a platform with one (the desktop build reads DATA/online-params.json)
// installs it as engine::Service<RemoteValues>.
#pragma once

#include <string>
#include <string_view>

namespace game::sdk {

class RemoteValues {
public:
    virtual ~RemoteValues() = default;
    // The remote value of key, or the empty text when there is none.
    virtual std::string ValueForKey(std::string_view key) const = 0;
};

}  // namespace game::sdk
