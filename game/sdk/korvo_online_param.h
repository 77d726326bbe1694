// One tunable number of the publisher's: a compiled default, the value cached from the last remote
// override, and the remote override itself, which replaces the current value whenever a read finds
// one. Values are texts; consumers parse them at the point of use with ReadInt / ReadFloat.
#pragma once

#include <string>
#include <string_view>

namespace game::sdk {

class KorvoOnlineParam {
public:
    std::string Key;
    bool needUploadDirectly = true;

    KorvoOnlineParam(std::string _key, std::string _defaultValue, bool _uploadDirectly = true);

    // The current value after asking the remote configuration for an override (each read asks).
    const std::string& DefaultValue();
    // Sets the current value and nothing else.
    void SetDefaultValue(std::string value) { defaultValue = std::move(value); }
    // Takes an override: current value, one Umeng event "<Key>_<value>" and the cache entry.
    void UpdateValueByKey(const std::string& newValue);
    // Sets the current value with no report and no caching (start-up from the cache).
    void InitValue(std::string _newValue) { defaultValue = std::move(_newValue); }

    // The current value as a number. A text that is not one (a damaged cache, a bad remote value)
    // gives the compiled default and a warning naming the key and the text.
    int ReadInt();
    float ReadFloat();

    const std::string& CompiledDefault() const { return _compiled; }

private:
    std::string defaultValue;
    std::string _compiled;
};

// Strict number parsing of parameter texts: optional blanks around, an optional sign, digits (and
// for floats a fraction or exponent); nothing else.
bool ParseParamInt(std::string_view text, int& out);
bool ParseParamFloat(std::string_view text, float& out);

}  // namespace game::sdk
