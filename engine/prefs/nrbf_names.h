// The class names the runtime records for the five stored graphs, shared by the reader and the
// writer of stored texts. Everything lives in the core library, so no library record is needed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine::prefs::nrbf {

// Record kinds of the format that the stored graphs use.
enum Record : std::uint8_t {
    SERIALIZED_STREAM_HEADER = 0,
    CLASS_WITH_ID = 1,
    SYSTEM_CLASS_WITH_MEMBERS = 2,
    CLASS_WITH_MEMBERS = 3,
    SYSTEM_CLASS_WITH_MEMBERS_AND_TYPES = 4,
    CLASS_WITH_MEMBERS_AND_TYPES = 5,
    BINARY_OBJECT_STRING = 6,
    BINARY_ARRAY = 7,
    MEMBER_PRIMITIVE_TYPED = 8,
    MEMBER_REFERENCE = 9,
    OBJECT_NULL = 10,
    MESSAGE_END = 11,
    BINARY_LIBRARY = 12,
    OBJECT_NULL_MULTIPLE_256 = 13,
    OBJECT_NULL_MULTIPLE = 14,
    ARRAY_SINGLE_PRIMITIVE = 15,
    ARRAY_SINGLE_OBJECT = 16,
    ARRAY_SINGLE_STRING = 17,
};

// How a member's type is described.
enum BinaryType : std::uint8_t {
    PRIMITIVE = 0,
    STRING = 1,
    OBJECT = 2,
    SYSTEM_CLASS = 3,
    CLASS = 4,
    OBJECT_ARRAY = 5,
    STRING_ARRAY = 6,
    PRIMITIVE_ARRAY = 7,
};

enum Primitive : std::uint8_t { BOOLEAN = 1, INT32 = 8 };

inline constexpr std::string_view CORE_LIBRARY =
    "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
inline constexpr std::string_view INT32_TYPE = "System.Int32";
inline constexpr std::string_view BOOLEAN_TYPE = "System.Boolean";
inline constexpr std::string_view STRING_TYPE = "System.String";

// "[System.Int32, mscorlib, Version=...]": a type argument as the runtime spells it.
inline std::string TypeArgument(std::string_view type) {
    return "[" + std::string(type) + ", " + std::string(CORE_LIBRARY) + "]";
}
inline std::string DictionaryClass(std::string_view key, std::string_view value) {
    return "System.Collections.Generic.Dictionary`2[" + TypeArgument(key) + "," + TypeArgument(value) + "]";
}
inline std::string PairClass(std::string_view key, std::string_view value) {
    return "System.Collections.Generic.KeyValuePair`2[" + TypeArgument(key) + "," + TypeArgument(value) + "]";
}
inline std::string ComparerClass(std::string_view key) {
    return "System.Collections.Generic.GenericEqualityComparer`1[" + TypeArgument(key) + "]";
}
inline std::string ListClass(std::string_view item) {
    return "System.Collections.Generic.List`1[" + TypeArgument(item) + "]";
}

}  // namespace engine::prefs::nrbf
