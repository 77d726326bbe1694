// Writing a list or dictionary as the runtime writes it, record for record, so that a text we store
// loads in every earlier build and in the runtime itself.
//
// What the runtime does and we copy: the root gets object id 1 and the objects it refers to the next
// ids in the order they are met (the comparer 2, the pair array 3); the pairs are value types inlined
// in the array and get the negated next id; the first pair carries the class layout and the rest
// reuse it through a ClassWithId record; a dictionary without buckets has no KeyValuePairs member.
// The text is the Base64 of the memory stream's whole backing buffer, so the bytes are followed by
// zeros up to the capacity the stream grew to: 256 at the first write, then at least double, or
// exactly what a larger single write needs (the runtime writes int arrays in 4096-byte chunks).
#include <algorithm>
#include <unordered_map>

#include "engine/prefs/nrbf.h"
#include "engine/prefs/nrbf_names.h"

namespace engine::prefs {

namespace {

using namespace nrbf;

// How the runtime writes a primitive array: in chunks of this many bytes.
constexpr std::size_t ARRAY_CHUNK = 4096;
// How many bytes of a string the runtime's writer hands to the stream at most at once.
constexpr std::size_t STRING_CHUNK = 256;
// The capacity of a growable memory stream after its first write.
constexpr std::size_t FIRST_CAPACITY = 256;

class StreamWriter {
public:
    StreamWriter() { _bytes.reserve(4096); }
    void Write(const std::uint8_t* data, std::size_t n) {
        const std::size_t need = _bytes.size() + n;
        if (need > _capacity) _capacity = std::max({need, FIRST_CAPACITY, _capacity * 2});
        _bytes.insert(_bytes.end(), data, data + n);
    }
    void U8(std::uint8_t v) { Write(&v, 1); }
    void I32(std::int32_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        const std::uint8_t b[4] = {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
                                   static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 24)};
        Write(b, 4);
    }
    void Text(std::string_view s) {
        auto length = static_cast<std::uint32_t>(s.size());
        do {
            std::uint8_t b = length & 0x7f;
            length >>= 7;
            if (length) b |= 0x80;
            U8(b);
        } while (length);
        const auto* data = reinterpret_cast<const std::uint8_t*>(s.data());
        for (std::size_t i = 0; i < s.size(); i += STRING_CHUNK)
            Write(data + i, std::min(STRING_CHUNK, s.size() - i));
    }
    void Header() {
        U8(SERIALIZED_STREAM_HEADER);
        I32(1);   // root id
        I32(-1);  // header id
        I32(1);   // major version
        I32(0);   // minor version
    }
    // A class record with its whole layout; types holds (binary type, primitive or 0, class name).
    struct Member {
        std::string_view name;
        std::uint8_t binaryType;
        std::uint8_t primitive = 0;
        std::string className = {};
    };
    void ClassRecord(std::int32_t id, std::string_view className, std::initializer_list<Member> members) {
        U8(SYSTEM_CLASS_WITH_MEMBERS_AND_TYPES);
        I32(id);
        Text(className);
        I32(static_cast<std::int32_t>(members.size()));
        for (const Member& m : members) Text(m.name);
        for (const Member& m : members) U8(m.binaryType);
        for (const Member& m : members) {
            if (m.binaryType == PRIMITIVE || m.binaryType == PRIMITIVE_ARRAY) U8(m.primitive);
            if (m.binaryType == SYSTEM_CLASS) Text(m.className);
        }
    }
    void Reference(std::int32_t id) {
        U8(MEMBER_REFERENCE);
        I32(id);
    }
    void Nulls(std::int32_t count) {
        if (count == 1) {
            U8(OBJECT_NULL);
        } else if (count > 1 && count < 256) {
            U8(OBJECT_NULL_MULTIPLE_256);
            U8(static_cast<std::uint8_t>(count));
        } else if (count >= 256) {
            U8(OBJECT_NULL_MULTIPLE);
            I32(count);
        }
    }
    void Primitive(bool v) { U8(v ? 1 : 0); }
    void Primitive(std::int32_t v) { I32(v); }

    std::vector<std::uint8_t> Finish() {
        U8(MESSAGE_END);
        _bytes.resize(_capacity, 0);
        return std::move(_bytes);
    }

private:
    std::vector<std::uint8_t> _bytes;
    std::size_t _capacity = 0;
};

template <class T>
constexpr std::string_view TypeName() {
    if constexpr (std::is_same_v<T, bool>)
        return BOOLEAN_TYPE;
    else if constexpr (std::is_same_v<T, std::string>)
        return STRING_TYPE;
    else
        return INT32_TYPE;
}
template <class T>
constexpr std::uint8_t PrimitiveOf() {
    return std::is_same_v<T, bool> ? BOOLEAN : INT32;
}

template <class K, class V>
std::vector<std::uint8_t> WriteDictionary(const NrbfDictionary<K, V>& dict) {
    constexpr std::string_view keyType = TypeName<K>();
    constexpr std::string_view valueType = TypeName<V>();
    const std::string pairClass = PairClass(keyType, valueType);
    const bool hasPairs = dict.HashSize() != 0;
    StreamWriter w;
    w.Header();
    if (hasPairs) {
        w.ClassRecord(1, DictionaryClass(keyType, valueType),
                      {{"Version", PRIMITIVE, INT32},
                       {"Comparer", SYSTEM_CLASS, 0, ComparerClass(keyType)},
                       {"HashSize", PRIMITIVE, INT32},
                       {"KeyValuePairs", SYSTEM_CLASS, 0, pairClass + "[]"}});
    } else {
        w.ClassRecord(1, DictionaryClass(keyType, valueType),
                      {{"Version", PRIMITIVE, INT32},
                       {"Comparer", SYSTEM_CLASS, 0, ComparerClass(keyType)},
                       {"HashSize", PRIMITIVE, INT32}});
    }
    w.I32(dict.Version());
    w.Reference(2);
    w.I32(dict.HashSize());
    if (hasPairs) w.Reference(3);
    w.ClassRecord(2, ComparerClass(keyType), {});
    if (hasPairs) {
        w.U8(BINARY_ARRAY);
        w.I32(3);
        w.U8(0);   // single
        w.I32(1);  // rank
        w.I32(dict.Count());
        w.U8(SYSTEM_CLASS);
        w.Text(pairClass);
        std::int32_t lastId = 3;
        std::int32_t layoutId = 0;
        for (const auto& entry : dict) {
            const std::int32_t id = -++lastId;
            if (layoutId == 0) {
                constexpr bool stringKey = std::is_same_v<K, std::string>;
                w.ClassRecord(id, pairClass,
                              {{"key", stringKey ? STRING : PRIMITIVE,
                                stringKey ? std::uint8_t{0} : std::uint8_t{INT32}},
                               {"value", PRIMITIVE, PrimitiveOf<V>()}});
                layoutId = id;
            } else {
                w.U8(CLASS_WITH_ID);
                w.I32(id);
                w.I32(layoutId);
            }
            if constexpr (std::is_same_v<K, std::string>) {
                w.U8(BINARY_OBJECT_STRING);
                w.I32(++lastId);
                w.Text(entry.key);
            } else {
                w.Primitive(entry.key);
            }
            w.Primitive(entry.value);
        }
    }
    return w.Finish();
}

std::vector<std::uint8_t> WriteIntList(const NrbfIntList& list) {
    StreamWriter w;
    w.Header();
    w.ClassRecord(
        1, ListClass(INT32_TYPE),
        {{"_items", PRIMITIVE_ARRAY, INT32}, {"_size", PRIMITIVE, INT32}, {"_version", PRIMITIVE, INT32}});
    w.Reference(2);
    w.I32(list.Count());
    w.I32(list.Version());
    w.U8(ARRAY_SINGLE_PRIMITIVE);
    w.I32(2);
    w.I32(list.Capacity());
    w.U8(INT32);
    std::vector<std::uint8_t> data(static_cast<std::size_t>(list.Capacity()) * 4, 0);
    for (std::size_t i = 0; i < list.Items().size(); ++i) {
        const auto u = static_cast<std::uint32_t>(list.Items()[i]);
        for (std::size_t b = 0; b < 4; ++b) data[i * 4 + b] = static_cast<std::uint8_t>(u >> (8 * b));
    }
    for (std::size_t i = 0; i < data.size(); i += ARRAY_CHUNK)
        w.Write(data.data() + i, std::min(ARRAY_CHUNK, data.size() - i));
    return w.Finish();
}

std::vector<std::uint8_t> WriteStringList(const NrbfStringList& list) {
    StreamWriter w;
    w.Header();
    w.ClassRecord(1, ListClass(STRING_TYPE),
                  {{"_items", STRING_ARRAY}, {"_size", PRIMITIVE, INT32}, {"_version", PRIMITIVE, INT32}});
    w.Reference(2);
    w.I32(list.Count());
    w.I32(list.Version());
    w.U8(ARRAY_SINGLE_STRING);
    w.I32(2);
    w.I32(list.Capacity());
    // Equal texts are written once and referred to after, as the runtime does for one string object.
    std::unordered_map<std::string_view, std::int32_t> written;
    std::int32_t lastId = 2;
    std::int32_t nulls = 0;
    for (const std::optional<std::string>& item : list.Items()) {
        if (!item) {
            ++nulls;
            continue;
        }
        w.Nulls(nulls);
        nulls = 0;
        if (auto it = written.find(*item); it != written.end()) {
            w.Reference(it->second);
            continue;
        }
        w.U8(BINARY_OBJECT_STRING);
        w.I32(++lastId);
        w.Text(*item);
        written.emplace(*item, lastId);
    }
    w.Nulls(nulls + list.Capacity() - list.Count());
    return w.Finish();
}

}  // namespace

std::vector<std::uint8_t> WriteNrbf(const NrbfValue& value) {
    return std::visit(
        [](const auto& v) -> std::vector<std::uint8_t> {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, NrbfIntList>)
                return WriteIntList(v);
            else if constexpr (std::is_same_v<T, NrbfStringList>)
                return WriteStringList(v);
            else
                return WriteDictionary(v);
        },
        value);
}

std::string EncodeNrbf(const NrbfValue& value) {
    return EncodeBase64(WriteNrbf(value));
}

}  // namespace engine::prefs
