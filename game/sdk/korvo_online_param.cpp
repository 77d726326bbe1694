/*
 * Resolves a tunable text parameter at each read and turns it into a number. ReadInt and ReadFloat
 * go through DefaultValue, which asks KVTools for an override and hands a nonempty one to
 * UpdateValueByKey, so a read can also change the stored value, log an event and write the local
 * cache. Parsing is strict, and a text that fails it gives way to the compiled default.
 */
#include "game/sdk/korvo_online_param.h"

#include <charconv>
#include <cmath>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "game/sdk/korvo_analytics_manager.h"
#include "game/sdk/kv_tools.h"
#include "game/sdk/static_online_params.h"

namespace game::sdk {
namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

}  // namespace

bool ParseParamInt(std::string_view text, int& out) {
    text = Trim(text);
    // from_chars takes a minus but no plus, so a leading plus is dropped first: " +7 " is parsed
    // as "7".
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    // from_chars stops at the first character it cannot use, so end is compared with the end of
    // the text: "12abc" writes 12 into out and still returns false.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

bool ParseParamFloat(std::string_view text, float& out) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    const auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), out, std::chars_format::general);
    // The general format also accepts "inf" and "nan", which isfinite turns down.
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(out);
}

// defaultValue is declared before _compiled, so the copy is made before the move takes the
// argument's text.
KorvoOnlineParam::KorvoOnlineParam(std::string _key, std::string _defaultValue, bool _uploadDirectly)
    : Key(std::move(_key)),
      needUploadDirectly(_uploadDirectly),
      defaultValue(_defaultValue),
      _compiled(std::move(_defaultValue)) {}

const std::string& KorvoOnlineParam::DefaultValue() {
    const std::string v = KVTools::Instance()->ConfigValueForKey(Key);
    engine::Log::Info(engine::Format("value ----- tempOnlineValue : {}", v));
    if (!v.empty()) UpdateValueByKey(v);
    return defaultValue;
}

void KorvoOnlineParam::UpdateValueByKey(const std::string& newValue) {
    defaultValue = newValue;
    if (needUploadDirectly)
        KorvoAnalyticsManager::Instance()->LogEventByUmeng(engine::Format("{}_{}", Key, newValue));
    StaticOnlineParams::Instance()->SaveOnlineValue2Local(Key, newValue);
}

int KorvoOnlineParam::ReadInt() {
    const std::string text = DefaultValue();
    int value = 0;
    if (ParseParamInt(text, value)) return value;
    engine::Log::Warn(engine::Format(
        "[StaticOnlineParams] {} is '{}', not a whole number; using the default {}", Key, text, _compiled));
    // A partly parsed text may have left its digits in value; a compiled default that parses
    // overwrites them.
    ParseParamInt(_compiled, value);
    return value;
}

float KorvoOnlineParam::ReadFloat() {
    const std::string text = DefaultValue();
    float value = 0;
    if (ParseParamFloat(text, value)) return value;
    engine::Log::Warn(engine::Format("[StaticOnlineParams] {} is '{}', not a number; using the default {}",
                                     Key, text, _compiled));
    ParseParamFloat(_compiled, value);
    return value;
}

}  // namespace game::sdk
