// The desktop source of remote values: DATA/online-params.json, an object of key -> text, read once
// when the SDK is installed. A missing file means no remote values (as on Android); a file that does
// not parse is logged once with the reason and ignored.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/result.h"
#include "game/sdk/remote_values.h"

namespace game::sdk::desktop {

class OnlineParamsFile final : public RemoteValues {
public:
    static OnlineParamsFile Load(const std::filesystem::path& dataDir);
    // The key -> text object; anything else (another JSON value, a value that is not a text) is an
    // error naming what is wrong.
    static engine::Result<std::map<std::string, std::string, std::less<>>> Parse(std::string_view json);

    std::string ValueForKey(std::string_view key) const override;
    std::size_t Size() const { return _values.size(); }

private:
    std::map<std::string, std::string, std::less<>> _values;
};

}  // namespace game::sdk::desktop
