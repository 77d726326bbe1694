// Stored texts of lists and dictionaries: the runtime's binary serialisation of the object graph
// of a generic list or dictionary, as the padded Base64 of the stream's whole backing buffer. Earlier
// builds of the game wrote these texts, so the format is fixed: the reader takes what the runtime
// wrote, the writer writes what the runtime writes.
//
// The reader is strict because a stored text can be damaged or edited: it knows only the record
// kinds and class names of the five graphs below, never creates anything by a name from the stream,
// bounds every length by the bytes that remain, and answers any damage with an error that says what
// was wrong and where. It knows nothing about the game.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/core/result.h"
#include "engine/prefs/nrbf_dictionary.h"

namespace engine::prefs {

using NrbfIntBoolDict = NrbfDictionary<std::int32_t, bool>;
using NrbfStringBoolDict = NrbfDictionary<std::string, bool>;
using NrbfIntIntDict = NrbfDictionary<std::int32_t, std::int32_t>;
using NrbfIntList = NrbfList<std::int32_t>;
using NrbfStringList = NrbfList<std::optional<std::string>>;  // the runtime's strings may be null

// One decoded graph; the index of the alternative is its NrbfType.
using NrbfValue =
    std::variant<NrbfIntBoolDict, NrbfStringBoolDict, NrbfIntIntDict, NrbfIntList, NrbfStringList>;

enum class NrbfType { IntBoolDict, StringBoolDict, IntIntDict, IntList, StringList };

// "Dictionary<int,bool>", "List<string>" ...: the names tools and messages use.
std::string_view ToString(NrbfType type);
inline NrbfType TypeOf(const NrbfValue& value) {
    return static_cast<NrbfType>(value.index());
}

// The NrbfType of one of NrbfValue's alternatives.
template <class T, std::size_t I = 0>
constexpr NrbfType NrbfTypeOf() {
    if constexpr (std::is_same_v<std::variant_alternative_t<I, NrbfValue>, T>)
        return static_cast<NrbfType>(I);
    else
        return NrbfTypeOf<T, I + 1>();
}

// Standard Base64 with padding.
std::string EncodeBase64(std::span<const std::uint8_t> bytes);
// Refuses anything but standard, padded Base64 (whitespace included) with the reason.
Result<std::vector<std::uint8_t>> DecodeBase64(std::string_view text);

// The records of one graph, up to the message end; whatever follows it (the zero tail of a
// padded buffer) is ignored.
Result<NrbfValue> ReadNrbf(std::span<const std::uint8_t> bytes);
// The stream the runtime writes for value, zero-padded to the capacity its growable buffer
// would have reached.
std::vector<std::uint8_t> WriteNrbf(const NrbfValue& value);

// Base64 text to graph, and back.
Result<NrbfValue> DecodeNrbf(std::string_view text);
std::string EncodeNrbf(const NrbfValue& value);

// Decodes a text that must hold a T; another type is an error that names both.
template <class T>
Result<T> DecodeNrbfAs(std::string_view text) {
    Result<NrbfValue> decoded = DecodeNrbf(text);
    if (!decoded) return Error(decoded.error());
    if (T* value = std::get_if<T>(&decoded.value())) return std::move(*value);
    return Error("the stored text holds a " + std::string(ToString(TypeOf(*decoded))) + ", not a " +
                 std::string(ToString(NrbfTypeOf<T>())));
}

}  // namespace engine::prefs
