/*
 * Turns decoded lists and dictionaries into ordered JSON, and reads one kind, the int-to-bool
 * dictionary, back from JSON text. Output goes through a visitor that picks the array or object
 * form from the type held. Input is parsed without exceptions, then each key and value is checked
 * before it is added, so the caller gets either a complete dictionary or the first error found.
 */
#include "engine/prefs/nrbf_json.h"

#include <charconv>
#include <set>

#include "engine/core/format.h"

namespace engine::prefs {

namespace {

template <class K, class V>
nlohmann::ordered_json DictToJson(const NrbfDictionary<K, V>& dict) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& entry : dict) {
        // JSON keys are strings, so integer keys are written in decimal.
        if constexpr (std::is_same_v<K, std::string>)
            out[entry.key] = entry.value;
        else
            out[std::to_string(entry.key)] = entry.value;
    }
    return out;
}

}  // namespace

nlohmann::ordered_json NrbfValueToJson(const NrbfValue& value) {
    return std::visit(
        [](const auto& v) -> nlohmann::ordered_json {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, NrbfIntList>) {
                return nlohmann::ordered_json(v.Items());
            } else if constexpr (std::is_same_v<T, NrbfStringList>) {
                // Built item by item because a list's string may be absent; such an item becomes
                // JSON null, which keeps it apart from "".
                nlohmann::ordered_json out = nlohmann::ordered_json::array();
                for (const auto& item : v.Items())
                    out.push_back(item ? nlohmann::ordered_json(*item) : nullptr);
                return out;
            } else {
                return DictToJson(v);
            }
        },
        value);
}

nlohmann::ordered_json NrbfToJson(const NrbfValue& value) {
    nlohmann::ordered_json out;
    out["type"] = ToString(TypeOf(value));
    out["value"] = NrbfValueToJson(value);
    return out;
}

Result<NrbfIntBoolDict> IntBoolDictFromJson(std::string_view text) {
    // The parser keeps the last of two equal keys; a key given twice is a mistake worth naming.
    std::set<std::string> seen;
    std::string repeated;
    // Depth 1 is the outermost object, so keys of nested objects are not counted. The first
    // repeated key is remembered, and returning true keeps every parsed element.
    auto watch = [&](int depth, nlohmann::ordered_json::parse_event_t event, nlohmann::ordered_json& parsed) {
        if (event == nlohmann::ordered_json::parse_event_t::key && depth == 1 && repeated.empty() &&
            !seen.insert(parsed.get<std::string>()).second)
            repeated = parsed.get<std::string>();
        return true;
    };
    // The last argument turns exceptions off: bad text gives a discarded value, tested next.
    nlohmann::ordered_json json = nlohmann::ordered_json::parse(text.begin(), text.end(), watch, false);
    if (json.is_discarded()) return Error("not valid JSON");
    if (!json.is_object()) return Error("not a JSON object of integer keys and boolean values");
    if (!repeated.empty()) return Error(Format("key \"{}\" is given twice", repeated));
    NrbfIntBoolDict dict;
    for (const auto& [key, value] : json.items()) {
        std::int32_t number = 0;
        const char* end = key.data() + key.size();
        auto [ptr, ec] = std::from_chars(key.data(), end, number);
        // from_chars stops at the first character it cannot use, so "1x" is caught by ptr != end,
        // and "2147483648" by the range error in ec.
        if (key.empty() || ec != std::errc() || ptr != end)
            return Error(Format("key \"{}\" is not a 32-bit integer", key));
        if (!value.is_boolean()) return Error(Format("the value of key {} is not true or false", key));
        // Catches different spellings of one number, such as "1" and "01", which the text
        // comparison above sees as two keys.
        if (!dict.Add(number, value.get<bool>())) return Error(Format("key {} is given twice", number));
    }
    return dict;
}

}  // namespace engine::prefs
