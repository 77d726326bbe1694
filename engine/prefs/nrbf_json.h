// The JSON form of stored lists and dictionaries that tools print and read:
// {"type":"Dictionary<int,bool>","value":{"1":true}}, dictionary keys as decimal strings, in the
// dictionary's entry order; lists as arrays.
#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/core/result.h"
#include "engine/prefs/nrbf.h"

namespace engine::prefs {

// The value alone: an object for a dictionary, an array for a list.
nlohmann::ordered_json NrbfValueToJson(const NrbfValue& value);
// {"type": ..., "value": ...}
nlohmann::ordered_json NrbfToJson(const NrbfValue& value);

// A Dictionary<int,bool> from a JSON object such as {"1":true,"2":false}, added in the text's
// order. Refuses text that is not JSON, keys that are not 32-bit decimal integers, a key given
// twice and values that are not true or false.
Result<NrbfIntBoolDict> IntBoolDictFromJson(std::string_view text);

}  // namespace engine::prefs
