// Reading a stored text back into a list or dictionary.
//
// 1. Records. The stream is read record by record into a table of objects by id: class records
//    (with their member layouts, which later records reuse by metadata id), strings and arrays.
//    Member values are primitives, nulls or references to object ids; references may point
//    forward, so they are only checked once the message end is reached. Only the record kinds and
//    class names of the five stored graphs are accepted; a name is only ever compared with the
//    names we know, never used to create anything.
// 2. Bounds. Every length and count is checked against the bytes that remain before anything is
//    allocated for it, arrays are capped, and nesting is limited, so a damaged text costs at most
//    a few times its own size and never recurses deeply.
// 3. Graph. The root object is then matched against the graphs we know, the way the runtime
//    restores them: a dictionary with HashSize 0 is empty whatever else it holds, a negative
//    HashSize, a missing or null pair array, a null key or a repeated key is an error; a list's
//    size must lie within its backing array.
#include <algorithm>
#include <array>
#include <deque>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/format.h"
#include "engine/prefs/nrbf.h"
#include "engine/prefs/nrbf_names.h"

namespace engine::prefs {

namespace {

using namespace nrbf;

// No stored list or dictionary comes near these; they only bound what a damaged text can ask for.
constexpr std::int32_t MAX_ARRAY_LENGTH = 1 << 16;
// A dictionary with all its parts written inline needs depth 3: the dictionary at 0, its pair
// array at 1, a pair at 2 and a string key at 3.
constexpr int MAX_DEPTH = 8;

// A member or array slot.
struct Slot {
    // Null is the default, so slots created by a resize are nulls until something is read into
    // them.
    enum Kind : std::uint8_t { Null, Int, Bool, Ref } kind = Null;
    std::int32_t number = 0;  // the value, or the referenced object id
};

// Describes a class member or the elements of an array. ReadMemberType stores CLASS as
// SYSTEM_CLASS, so later checks compare only one of the two.
struct MemberType {
    std::uint8_t binaryType = 0;
    std::uint8_t primitive = 0;  // for PRIMITIVE and PRIMITIVE_ARRAY
    std::string className;       // for SYSTEM_CLASS and CLASS
};

// The two vectors run in parallel, and the slots of every object with this layout follow the same
// order: memberNames[i], memberTypes[i] and slots[i] belong together.
struct ClassLayout {
    std::string name;
    std::vector<std::string> memberNames;
    std::vector<MemberType> memberTypes;
};

// One entry of the object table. The kind decides which of the fields below carry data; the others
// keep their defaults, so a string or an integer array has no slots for CheckReferences to visit.
struct Object {
    enum Kind : std::uint8_t { Class, String, PrimitiveArray, ObjectArray } kind = Class;
    std::size_t layout = 0;          // Class: index into the layouts
    std::vector<Slot> slots;         // Class: member values; ObjectArray: the elements
    std::string text;                // String
    std::vector<std::int32_t> ints;  // PrimitiveArray (Int32)
    MemberType elementType;          // ObjectArray
    std::int32_t length = 0;         // arrays
    std::size_t offset = 0;          // where the record starts, for messages
};

// Types the stored graphs may name, and which of the five graphs each container name is.
struct KnownNames {
    std::unordered_map<std::string, NrbfType> containers;
    std::unordered_set<std::string> others;  // comparers, pairs, pair arrays

    // Builds the full class names once from the shared name helpers. The two arrays below are
    // parallel, and the sets absorb repeats, such as the int comparer that two of the dictionaries
    // share.
    KnownNames() {
        const std::pair<std::string_view, std::string_view> dicts[] = {
            {INT32_TYPE, BOOLEAN_TYPE}, {STRING_TYPE, BOOLEAN_TYPE}, {INT32_TYPE, INT32_TYPE}};
        const NrbfType dictTypes[] = {NrbfType::IntBoolDict, NrbfType::StringBoolDict, NrbfType::IntIntDict};
        for (std::size_t i = 0; i < 3; ++i) {
            containers.emplace(DictionaryClass(dicts[i].first, dicts[i].second), dictTypes[i]);
            others.insert(PairClass(dicts[i].first, dicts[i].second));
            others.insert(PairClass(dicts[i].first, dicts[i].second) + "[]");
            others.insert(ComparerClass(dicts[i].first));
        }
        containers.emplace(ListClass(INT32_TYPE), NrbfType::IntList);
        containers.emplace(ListClass(STRING_TYPE), NrbfType::StringList);
    }
    // Says only that a name may occur somewhere in a stored graph. Whether it stands in the right
    // place is decided by GraphReader, which compares it with the exact name expected there.
    bool Knows(const std::string& name) const { return containers.contains(name) || others.contains(name); }
};

// Built on the first call and shared from then on; the reference stays valid for the rest of the
// run, so iterators into containers can be held.
const KnownNames& Names() {
    static const KnownNames names;
    return names;
}

// Turns the byte stream into a table of objects by id. It keeps a view of the bytes, not a copy,
// so they must outlive the reading. Call ReadAll once; RootId, Find and Layout may be relied on
// only after it returned true, and Error holds the reason after false. The private readers share
// the cursor _pos and return false as soon as something does not fit, which ends the whole read.
class RecordReader {
public:
    explicit RecordReader(std::span<const std::uint8_t> bytes) : _bytes(bytes) {}

    // Reads up to the message end; false with Error() set on any damage.
    bool ReadAll() {
        if (_bytes.empty()) return Fail("the stored text is empty");
        if (!ReadHeader()) return false;
        for (;;) {
            if (_pos >= _bytes.size()) return Fail("the records end before the message end record");
            const std::size_t at = _pos;
            const std::uint8_t kind = _bytes[_pos++];
            // The break leaves _pos just after this record, so bytes behind it are never looked
            // at.
            if (kind == MESSAGE_END) break;
            // At the top level nobody needs the slot, because the record has already put its
            // object into the table under its own id.
            Slot ignored;
            if (!ReadObjectRecord(kind, at, 0, ignored)) return false;
        }
        // Has to wait until here, since a reference may name an object that a later record
        // defines.
        return CheckReferences();
    }

    const std::string& Error() const { return _error; }
    std::int32_t RootId() const { return _rootId; }
    // The table no longer changes once ReadAll has returned, so GraphReader can hold on to these
    // pointers while the reader lives.
    const Object* Find(std::int32_t id) const {
        auto it = _objects.find(id);
        return it == _objects.end() ? nullptr : &it->second;
    }
    const ClassLayout& Layout(const Object& o) const { return _layouts[o.layout]; }

private:
    // Keeps the first reason, the one closest to the damage, and returns false so that callers can
    // write "return Fail(...)".
    bool Fail(std::string why) {
        if (_error.empty()) _error = std::move(why);
        return false;
    }
    bool FailAt(std::size_t at, std::string_view why) {
        return Fail(Format("damaged record at byte {}: {}", at, why));
    }

    // Cannot wrap around: each step that advances _pos first checks that the bytes are there, so
    // _pos stays at or below the size.
    std::size_t Remaining() const { return _bytes.size() - _pos; }

    bool U8(std::uint8_t& out) {
        if (Remaining() < 1) return FailAt(_pos, "the text ends inside a record");
        out = _bytes[_pos++];
        return true;
    }
    // Little-endian whatever the host's byte order. The bytes are joined as unsigned and converted
    // at the end, so FE FF FF FF comes out as -2 without shifting into a sign bit.
    bool I32(std::int32_t& out) {
        if (Remaining() < 4) return FailAt(_pos, "the text ends inside a record");
        const std::uint32_t u = static_cast<std::uint32_t>(_bytes[_pos]) |
                                (static_cast<std::uint32_t>(_bytes[_pos + 1]) << 8) |
                                (static_cast<std::uint32_t>(_bytes[_pos + 2]) << 16) |
                                (static_cast<std::uint32_t>(_bytes[_pos + 3]) << 24);
        out = static_cast<std::int32_t>(u);
        _pos += 4;
        return true;
    }
    // A length-prefixed UTF-8 string: 7 bits a byte, low bits first, at most five bytes.
    bool Text(std::string& out) {
        const std::size_t at = _pos;
        std::uint32_t length = 0;
        // Each byte adds seven bits and its top bit says that another follows. AC 02 gives 0x2c +
        // (2 << 7) = 44 + 256 = 300.
        for (int shift = 0;; shift += 7) {
            if (shift > 28) return FailAt(at, "a string length runs past five bytes");
            std::uint8_t b = 0;
            if (!U8(b)) return false;
            // The fifth byte may supply only bits 28 to 30, which keeps the length at or below
            // 2^31 - 1.
            if (shift == 28 && b > 0x07) return FailAt(at, "a string length is larger than 2^31");
            length |= static_cast<std::uint32_t>(b & 0x7f) << shift;
            if ((b & 0x80) == 0) break;
        }
        // Checked before the copy, so a damaged length cannot cause a large allocation or a read
        // past the end.
        if (length > Remaining())
            return FailAt(
                at, Format("a string of {} bytes is longer than the {} bytes left", length, Remaining()));
        out.assign(reinterpret_cast<const char*>(_bytes.data() + _pos), length);
        _pos += length;
        if (!IsUtf8(out)) return FailAt(at, "a string is not valid UTF-8");
        return true;
    }
    // Full check, not just of the bit patterns: the decoded code point must also need the length
    // it was written with, lie at or below 0x10ffff and not be a surrogate. C0 80 is refused
    // because it decodes to 0, which fits in one byte.
    static bool IsUtf8(std::string_view s) {
        std::size_t i = 0;
        while (i < s.size()) {
            const auto c = static_cast<unsigned char>(s[i]);
            std::size_t n = 0;
            std::uint32_t cp = 0;
            if (c < 0x80) {
                ++i;
                continue;
            }
            // The lead byte sets n, the number of continuation bytes that must follow, and
            // supplies the top bits of the code point. A stray continuation byte matches none of
            // the patterns.
            if ((c & 0xe0) == 0xc0)
                n = 1, cp = c & 0x1f;
            else if ((c & 0xf0) == 0xe0)
                n = 2, cp = c & 0x0f;
            else if ((c & 0xf8) == 0xf0)
                n = 3, cp = c & 0x07;
            else
                return false;
            // The last continuation byte sits at i + n, so that index has to lie inside the
            // string.
            if (i + n >= s.size()) return false;
            for (std::size_t k = 1; k <= n; ++k) {
                const auto d = static_cast<unsigned char>(s[i + k]);
                if ((d & 0xc0) != 0x80) return false;
                cp = (cp << 6) | (d & 0x3f);
            }
            // Smallest code point that needs n continuation bytes; anything below it is an
            // overlong form. The entry for 0 is only there to let n be the index.
            static constexpr std::uint32_t MIN[] = {0, 0x80, 0x800, 0x10000};
            if (cp < MIN[n] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
            i += n + 1;
        }
        return true;
    }

    // The root id is only stored here. The object it names comes later in the stream, so
    // CheckReferences verifies it at the end.
    bool ReadHeader() {
        std::uint8_t kind = 0;
        if (!U8(kind)) return false;
        if (kind != SERIALIZED_STREAM_HEADER)
            return FailAt(0, "the stream does not start with a header record");
        std::int32_t headerId = 0, major = 0, minor = 0;
        if (!I32(_rootId) || !I32(headerId) || !I32(major) || !I32(minor)) return false;
        if (major != 1 || minor != 0) return FailAt(0, Format("unknown format version {}.{}", major, minor));
        return true;
    }

    // Takes ownership of the finished object and notes where its record began. A second object
    // under the same id is refused and the first stays, so a reference can mean only one object.
    bool Register(std::int32_t id, std::size_t at, Object object) {
        if (id == 0) return FailAt(at, "an object has id 0");
        object.offset = at;
        if (!_objects.emplace(id, std::move(object)).second)
            return FailAt(at, Format("object id {} is used twice", id));
        return true;
    }

    // The name must match the core library exactly. Its id is then remembered, because class
    // records and member types that cite a library are accepted only with an id read earlier.
    bool ReadLibrary(std::size_t at) {
        std::int32_t id = 0;
        std::string name;
        if (!I32(id) || !Text(name)) return false;
        if (name != CORE_LIBRARY) return FailAt(at, "unknown library '" + name + "'");
        if (!_libraries.insert(id).second) return FailAt(at, Format("library id {} is used twice", id));
        return true;
    }

    // A record that makes an object (or a null or a reference, where a value is expected).
    bool ReadObjectRecord(std::uint8_t kind, std::size_t at, int depth, Slot& out) {
        // Depth is 0 for records read by ReadAll and one more for each object or array around the
        // value. On success out holds a null or a reference, never the object itself, which lives
        // in the table.
        if (depth > MAX_DEPTH) return FailAt(at, "records nest too deeply");
        switch (kind) {
            case BINARY_LIBRARY: {
                // A library record only introduces the record after it.
                for (;;) {
                    // At the top level the loop in ReadAll picks up the next record, so one
                    // library is enough. Deeper down the caller is waiting for a value, so reading
                    // goes on until a record that is not a library. Several libraries in a row are
                    // taken by this loop rather than by recursion, so their number does not deepen
                    // the stack.
                    if (!ReadLibrary(at)) return false;
                    if (depth == 0) {
                        out = Slot{};
                        return true;
                    }
                    at = _pos;
                    if (!U8(kind)) return false;
                    if (kind != BINARY_LIBRARY) return ReadObjectRecord(kind, at, depth, out);
                }
            }
            case CLASS_WITH_ID:
            case SYSTEM_CLASS_WITH_MEMBERS_AND_TYPES:
            case CLASS_WITH_MEMBERS_AND_TYPES:
                return ReadClass(kind, at, depth, out);
            case BINARY_OBJECT_STRING: {
                std::int32_t id = 0;
                Object o;
                o.kind = Object::String;
                // The order of the operands matters: the id and text are read in stream order, and
                // the object is moved away only after both succeeded.
                if (!I32(id) || !Text(o.text) || !Register(id, at, std::move(o))) return false;
                out = Slot{Slot::Ref, id};
                return true;
            }
            case ARRAY_SINGLE_PRIMITIVE:
            case ARRAY_SINGLE_STRING:
            case BINARY_ARRAY:
                return ReadArray(kind, at, depth, out);
            case MEMBER_REFERENCE: {
                if (depth == 0) return FailAt(at, "a member reference outside any object");
                std::int32_t id = 0;
                if (!I32(id)) return false;
                if (id == 0) return FailAt(at, "a member reference to id 0");
                // The target is not looked up here because it may not have been read yet.
                out = Slot{Slot::Ref, id};
                return true;
            }
            // A null fills a member or an element, so it has no meaning at the top level.
            case OBJECT_NULL:
                if (depth == 0) return FailAt(at, "a null outside any object");
                out = Slot{};
                return true;
            case SERIALIZED_STREAM_HEADER:
                return FailAt(at, "a second header record");
            default:
                return FailAt(
                    at, Format("record kind {} is not used by stored lists and dictionaries", int(kind)));
        }
    }

    // Reads the extra information that some type codes carry: a primitive code, a class name, or a
    // class name and library id. The code is passed by value, so ReadClass can hand in a field of
    // the same MemberType that is being filled.
    bool ReadMemberType(std::uint8_t binaryType, std::size_t at, MemberType& out) {
        out.binaryType = binaryType;
        switch (binaryType) {
            case PRIMITIVE:
            case PRIMITIVE_ARRAY:
                if (!U8(out.primitive)) return false;
                // ReadPrimitive depends on this check: it treats whatever is not BOOLEAN as a
                // four-byte integer.
                if (out.primitive != INT32 && out.primitive != BOOLEAN)
                    return FailAt(at, Format("primitive type {} is not used by stored lists and dictionaries",
                                             int(out.primitive)));
                return true;
            case SYSTEM_CLASS:
            case CLASS: {
                if (!Text(out.className)) return false;
                if (!Names().Knows(out.className)) return FailAt(at, "unknown class '" + out.className + "'");
                if (binaryType == CLASS) {
                    std::int32_t library = 0;
                    if (!I32(library)) return false;
                    if (!_libraries.contains(library))
                        return FailAt(at, Format("unknown library id {}", library));
                    // The library has been checked and is not needed again, so both class forms
                    // are stored alike. ReadDictionary tests for SYSTEM_CLASS alone.
                    out.binaryType = SYSTEM_CLASS;
                }
                return true;
            }
            case STRING:
            case STRING_ARRAY:
                return true;
            default:
                return FailAt(at, Format("member type {} is not used by stored lists and dictionaries",
                                         int(binaryType)));
        }
    }

    // Handles both ways to write an object. A full record brings its own layout and then the
    // values; CLASS_WITH_ID brings only its id, the id of an earlier full record and the values. A
    // second pair can therefore reuse the layout that came with the first.
    bool ReadClass(std::uint8_t kind, std::size_t at, int depth, Slot& out) {
        std::int32_t id = 0;
        if (!I32(id)) return false;
        std::size_t layoutIndex;
        if (kind == CLASS_WITH_ID) {
            std::int32_t metadataId = 0;
            if (!I32(metadataId)) return false;
            // The lookup finds only layouts already read: unlike object references, a metadata id
            // cannot point forward, since without the layout the values after it could not be
            // split up.
            auto it = _layoutById.find(metadataId);
            if (it == _layoutById.end())
                return FailAt(at, Format("no class layout with id {} precedes it", metadataId));
            layoutIndex = it->second;
        } else {
            ClassLayout layout;
            std::int32_t count = 0;
            if (!Text(layout.name) || !I32(count)) return false;
            if (!Names().Knows(layout.name)) return FailAt(at, "unknown class '" + layout.name + "'");
            // A member takes at least one byte for its name's length, so a count above the bytes
            // left must be damage. The test comes before the resizes, which would otherwise
            // allocate whatever the count asks for.
            if (count < 0 || static_cast<std::size_t>(count) > Remaining())
                return FailAt(
                    at, Format("member count {} does not fit in the {} bytes left", count, Remaining()));
            layout.memberNames.resize(static_cast<std::size_t>(count));
            for (std::string& name : layout.memberNames) {
                if (!Text(name)) return false;
            }
            layout.memberTypes.resize(static_cast<std::size_t>(count));
            // Two passes, because the stream lists the type codes of all members first and only
            // then the extra information, in the same order.
            for (MemberType& type : layout.memberTypes) {
                if (!U8(type.binaryType)) return false;
            }
            for (MemberType& type : layout.memberTypes) {
                if (!ReadMemberType(type.binaryType, at, type)) return false;
            }
            // Only this form ends its layout with a library id; the system form goes straight on
            // to the values.
            if (kind == CLASS_WITH_MEMBERS_AND_TYPES) {
                std::int32_t library = 0;
                if (!I32(library)) return false;
                if (!_libraries.contains(library))
                    return FailAt(at, Format("unknown library id {}", library));
            }
            layoutIndex = _layouts.size();
            _layouts.push_back(std::move(layout));
            // Entered before the values are read, so an object nested in this one can already name
            // the layout by this id.
            if (!_layoutById.emplace(id, layoutIndex).second)
                return FailAt(at, Format("object id {} is used twice", id));
        }
        Object o;
        o.kind = Object::Class;
        o.layout = layoutIndex;
        // This reference must survive the ReadValue calls below, which may append layouts.
        // Appending to a deque leaves references to its elements valid; a vector could move them.
        const ClassLayout& layout = _layouts[layoutIndex];
        o.slots.resize(layout.memberTypes.size());
        for (std::size_t i = 0; i < layout.memberTypes.size(); ++i) {
            if (!ReadValue(layout.memberTypes[i], depth + 1, o.slots[i])) return false;
        }
        // An object enters the table only once its members are complete, so nested objects are
        // registered before the one around them. A member that refers back to its owner still
        // works, because references are resolved at the end.
        if (!Register(id, at, std::move(o))) return false;
        out = Slot{Slot::Ref, id};
        return true;
    }

    bool ReadPrimitive(std::uint8_t primitive, Slot& out) {
        if (primitive == BOOLEAN) {
            std::uint8_t b = 0;
            if (!U8(b)) return false;
            out = Slot{Slot::Bool, b != 0 ? 1 : 0};  // the runtime reads any nonzero byte as true
            return true;
        }
        std::int32_t v = 0;
        if (!I32(v)) return false;
        out = Slot{Slot::Int, v};
        return true;
    }

    // One member value or array element of the given declared type.
    bool ReadValue(const MemberType& type, int depth, Slot& out) {
        if (type.binaryType == PRIMITIVE) return ReadPrimitive(type.primitive, out);
        const std::size_t at = _pos;
        std::uint8_t kind = 0;
        if (!U8(kind)) return false;
        // A run would fill several slots, and a member has just one. ReadArray handles runs
        // itself.
        if (kind == OBJECT_NULL_MULTIPLE || kind == OBJECT_NULL_MULTIPLE_256)
            return FailAt(at, "a run of nulls outside an array");
        return ReadObjectRecord(kind, at, depth, out);
    }

    // Reads the three array forms into one shape: integers go to ints, everything else becomes one
    // slot per element. The forms differ only in how they state the length and element type, so
    // the code that reads the elements is shared.
    bool ReadArray(std::uint8_t kind, std::size_t at, int depth, Slot& out) {
        std::int32_t id = 0, length = 0;
        Object o;
        if (!I32(id)) return false;
        if (kind == BINARY_ARRAY) {
            std::uint8_t arrayType = 0, binaryType = 0;
            std::int32_t rank = 0;
            if (!U8(arrayType) || !I32(rank)) return false;
            // Type 0 with rank 1 means one plain dimension, so exactly one length follows and no
            // lower bounds.
            if (arrayType != 0 || rank != 1) return FailAt(at, "only single-dimension arrays are stored");
            if (!I32(length) || !U8(binaryType)) return false;
            if (!ReadMemberType(binaryType, at, o.elementType)) return false;
            // Tests the code as it stood in the stream, in which CLASS still occurs; elementType
            // already has it folded into SYSTEM_CLASS.
            if (binaryType != PRIMITIVE && binaryType != STRING && binaryType != SYSTEM_CLASS &&
                binaryType != CLASS)
                return FailAt(at, "an array of arrays");
            // Primitive arrays are stored as 32-bit integers, and the size check further down
            // counts four bytes an element.
            if (binaryType == PRIMITIVE && o.elementType.primitive != INT32)
                return FailAt(at, "an array of booleans");
        } else {
            if (!I32(length)) return false;
            if (kind == ARRAY_SINGLE_PRIMITIVE) {
                o.elementType.binaryType = PRIMITIVE;
                if (!U8(o.elementType.primitive)) return false;
                if (o.elementType.primitive != INT32)
                    return FailAt(at, Format("an array of primitive type {}", int(o.elementType.primitive)));
            } else {
                o.elementType.binaryType = STRING;
            }
        }
        // Must come before the conversions to size_t below, where a negative length would turn
        // into a huge one.
        if (length < 0 || length > MAX_ARRAY_LENGTH)
            return FailAt(at, Format("array length {} is out of range", length));
        o.length = length;
        if (o.elementType.binaryType == PRIMITIVE) {
            // An array of 3 values needs 12 bytes. Testing this first means the resize never asks
            // for more than the stream can fill.
            if (static_cast<std::size_t>(length) * 4 > Remaining())
                return FailAt(at, Format("an array of {} values does not fit in the {} bytes left", length,
                                         Remaining()));
            o.kind = Object::PrimitiveArray;
            o.ints.resize(static_cast<std::size_t>(length));
            for (std::int32_t& v : o.ints) {
                Slot s;
                if (!ReadPrimitive(o.elementType.primitive, s)) return false;
                v = s.number;
            }
        } else {
            o.kind = Object::ObjectArray;
            // Each element takes at least one byte, except inside a run of nulls.
            o.slots.reserve(std::min<std::size_t>(static_cast<std::size_t>(length), Remaining()));
            // Each pass adds one element or a whole run of nulls. With length 8, three strings and
            // then a run of 5 bring the count from 3 to 8 and end the loop.
            while (static_cast<std::int32_t>(o.slots.size()) < length) {
                const std::size_t elementAt = _pos;
                std::uint8_t elementKind = 0;
                if (!U8(elementKind)) return false;
                if (elementKind == OBJECT_NULL_MULTIPLE || elementKind == OBJECT_NULL_MULTIPLE_256) {
                    std::int32_t count = 0;
                    // The short form holds its count in one byte, the long form in four.
                    if (elementKind == OBJECT_NULL_MULTIPLE_256) {
                        std::uint8_t small = 0;
                        if (!U8(small)) return false;
                        count = small;
                    } else if (!I32(count)) {
                        return false;
                    }
                    // A count below 1 would make no progress or shrink the array, and one past the
                    // end would break the rule that slots has exactly length elements.
                    if (count < 1 || count > length - static_cast<std::int32_t>(o.slots.size()))
                        return FailAt(elementAt, Format("a run of {} nulls does not fit the array", count));
                    // The added slots are nulls by default, so nothing more has to be written.
                    o.slots.resize(o.slots.size() + static_cast<std::size_t>(count));
                    continue;
                }
                Slot s;
                if (!ReadObjectRecord(elementKind, elementAt, depth + 1, s)) return false;
                o.slots.push_back(s);
            }
        }
        if (!Register(id, at, std::move(o))) return false;
        out = Slot{Slot::Ref, id};
        return true;
    }

    // Once this succeeds, Find returns an object for the root id and for the number in any Ref
    // slot. GraphReader relies on that and does not test the pointers again.
    bool CheckReferences() {
        for (const auto& [id, o] : _objects) {
            for (const Slot& s : o.slots) {
                if (s.kind == Slot::Ref && !_objects.contains(s.number))
                    return FailAt(o.offset,
                                  Format("a reference to object {}, which the text does not hold", s.number));
            }
        }
        if (!_objects.contains(_rootId)) return FailAt(0, Format("the root object {} is missing", _rootId));
        return true;
    }

    std::span<const std::uint8_t> _bytes;
    std::size_t _pos = 0;
    std::string _error;
    std::int32_t _rootId = 0;
    std::unordered_set<std::int32_t> _libraries;
    std::deque<ClassLayout> _layouts;  // records nested in members add layouts while a layout is in use
    std::unordered_map<std::int32_t, std::size_t> _layoutById;
    std::unordered_map<std::int32_t, Object> _objects;
};

// Matches the object table against the graph the root's class names.
class GraphReader {
public:
    // Keeps a reference, so the reader must outlive this object, and its ReadAll must have
    // returned true.
    explicit GraphReader(const RecordReader& records) : _r(records) {}

    Result<NrbfValue> Read() {
        // Not null, since CheckReferences made sure the root exists.
        const Object& root = *_r.Find(_r.RootId());
        if (root.kind != Object::Class) return Error("the root object is not a list or dictionary");
        const std::string& name = _r.Layout(root).name;
        // The class name alone selects the graph. Comparers and pairs are known names too, but
        // they are not containers, so a stream whose root is one of them is refused here.
        auto it = Names().containers.find(name);
        if (it == Names().containers.end())
            return Error("the root object is a '" + name + "', not a list or dictionary");
        switch (it->second) {
            case NrbfType::IntBoolDict:
                return Wrap(ReadDictionary<std::int32_t, bool>(root, INT32_TYPE, BOOLEAN_TYPE));
            case NrbfType::StringBoolDict:
                return Wrap(ReadDictionary<std::string, bool>(root, STRING_TYPE, BOOLEAN_TYPE));
            case NrbfType::IntIntDict:
                return Wrap(ReadDictionary<std::int32_t, std::int32_t>(root, INT32_TYPE, INT32_TYPE));
            case NrbfType::IntList:
                return Wrap(ReadIntList(root));
            case NrbfType::StringList:
                return Wrap(ReadStringList(root));
        }
        return Error("the root object is not a list or dictionary");
    }

private:
    // Passes an error on unchanged, or moves the container into the variant, where its type T
    // selects the alternative.
    template <class T>
    static Result<NrbfValue> Wrap(Result<T> r) {
        if (!r) return Error(r.error());
        return NrbfValue(std::move(r).value());
    }

    // The members of o by name; unknown, repeated or missing members are damage.
    Result<std::vector<const Slot*>> Members(const Object& o,
                                             std::initializer_list<std::string_view> required,
                                             std::initializer_list<std::string_view> optional = {}) const {
        // The result follows the order of the names asked for, required ones first, and not the
        // order in the stream, so callers can use fixed indexes. An optional member that is absent
        // leaves a null pointer, which the caller has to test.
        const ClassLayout& layout = _r.Layout(o);
        std::vector<std::string_view> names(required);
        names.insert(names.end(), optional.begin(), optional.end());
        std::vector<const Slot*> found(names.size(), nullptr);
        for (std::size_t i = 0; i < layout.memberNames.size(); ++i) {
            auto at = std::find(names.begin(), names.end(), layout.memberNames[i]);
            if (at == names.end())
                return Error(
                    Format("{} has an unknown member '{}'", Short(layout.name), layout.memberNames[i]));
            // The position among the wanted names is also the index of the result. A pointer
            // already there means that the layout lists the name twice.
            const auto k = static_cast<std::size_t>(at - names.begin());
            if (found[k])
                return Error(Format("{} has member '{}' twice", Short(layout.name), layout.memberNames[i]));
            found[k] = &o.slots[i];
        }
        // Required names take the first places, so this loop passes over the optional ones.
        for (std::size_t k = 0; k < required.size(); ++k) {
            if (!found[k]) return Error(Format("{} has no member '{}'", Short(layout.name), names[k]));
        }
        return found;
    }

    // "Dictionary`2" for messages: the full names run to hundreds of characters.
    static std::string Short(const std::string& name) {
        // The cut at the first '[' has to come before the search for the last dot, because the
        // type arguments in the brackets contain dots as well.
        const std::size_t bracket = name.find('[');
        std::string head = name.substr(0, bracket);
        const std::size_t dot = head.rfind('.');
        return dot == std::string::npos ? head : head.substr(dot + 1);
    }

    // The slot pointer must not be null: pass a required member, or an optional one already
    // tested.
    Result<std::int32_t> IntMember(const Slot* s, std::string_view what) const {
        if (s->kind != Slot::Int) return Error(Format("{} is not a 32-bit integer", what));
        return s->number;
    }

    // The object a slot refers to, of the wanted kind (and class, when given).
    Result<const Object*> Referenced(const Slot* s, Object::Kind kind, std::string_view what,
                                     const std::string* className = nullptr) const {
        // The tests run from general to specific so that the message names the actual problem. A
        // class name may be given only together with Object::Class, since other kinds have no
        // layout of their own to compare.
        if (s->kind == Slot::Null) return Error(Format("{} is null", what));
        if (s->kind != Slot::Ref) return Error(Format("{} is a primitive where an object belongs", what));
        const Object* o = _r.Find(s->number);
        if (o->kind != kind) return Error(Format("{} is the wrong kind of object", what));
        if (className && _r.Layout(*o).name != *className)
            return Error(Format("{} is a '{}', not a '{}'", what, _r.Layout(*o).name, *className));
        return o;
    }

    template <class K>
    Result<K> Key(const Slot* s) const {
        // String keys are objects of their own and are reached through a reference, so a null key
        // ends in an error here. Integer keys sit directly in the slot.
        if constexpr (std::is_same_v<K, std::string>) {
            Result<const Object*> text = Referenced(s, Object::String, "a key");
            if (!text) return Error(text.error());
            return (*text)->text;
        } else {
            return IntMember(s, "a key");
        }
    }
    template <class V>
    Result<V> Value(const Slot* s) const {
        if constexpr (std::is_same_v<V, bool>) {
            // Integers and booleans share the number field, so the kind must be tested: an integer
            // 1 is not accepted as true.
            if (s->kind != Slot::Bool) return Error("a value is not a boolean");
            return s->number != 0;
        } else {
            return IntMember(s, "a value");
        }
    }

    template <class K, class V>
    Result<NrbfDictionary<K, V>> ReadDictionary(const Object& root, std::string_view keyType,
                                                std::string_view valueType) const {
        // The indexes used below follow this list: 0 Version, 1 Comparer, 2 HashSize, 3
        // KeyValuePairs. The last is optional because a dictionary without buckets may leave it
        // out.
        auto members = Members(root, {"Version", "Comparer", "HashSize"}, {"KeyValuePairs"});
        if (!members) return Error(members.error());
        auto version = IntMember((*members)[0], "Version");
        auto hashSize = IntMember((*members)[2], "HashSize");
        if (!version) return Error(version.error());
        if (!hashSize) return Error(hashSize.error());
        if (*hashSize < 0) return Error(Format("HashSize {} is negative", *hashSize));
        const std::string comparer = ComparerClass(keyType);
        // The comparer must be the default one for the key type and carry no members. It is
        // checked even for an empty dictionary, but nothing of it goes into the result.
        auto comparerObject = Referenced((*members)[1], Object::Class, "Comparer", &comparer);
        if (!comparerObject) return Error(comparerObject.error());
        if (!_r.Layout(**comparerObject).memberNames.empty()) return Error("the comparer has members");

        // As the runtime does: no buckets means an empty dictionary, whatever pairs follow.
        NrbfDictionary<K, V> dict = NrbfDictionary<K, V>::WithBuckets(*hashSize);
        if (*hashSize == 0) {
            dict.RestoreVersion(*version);
            return dict;
        }
        // With buckets present the array is required, even if it holds no pairs.
        if (!(*members)[3]) return Error("the dictionary has buckets but no member 'KeyValuePairs'");
        const std::string pair = PairClass(keyType, valueType);
        auto pairs = Referenced((*members)[3], Object::ObjectArray, "KeyValuePairs");
        if (!pairs) return Error(pairs.error());
        // An array of strings is also an ObjectArray, so the kind alone does not prove that the
        // elements are pairs of the right types.
        if ((*pairs)->elementType.binaryType != SYSTEM_CLASS || (*pairs)->elementType.className != pair)
            return Error("KeyValuePairs is not an array of the dictionary's pairs");
        for (const Slot& element : (*pairs)->slots) {
            auto entry = Referenced(&element, Object::Class, "a pair", &pair);
            if (!entry) return Error(entry.error());
            auto fields = Members(**entry, {"key", "value"});
            if (!fields) return Error(fields.error());
            auto key = Key<K>((*fields)[0]);
            if (!key) return Error(key.error());
            auto value = Value<V>((*fields)[1]);
            if (!value) return Error(value.error());
            // Add returns false for a key that is already there, which the runtime's own restore
            // would refuse as well.
            if (!dict.Add(*key, *value)) return Error(Format("key {} occurs twice", *key));
        }
        // Has to come after the loop, because each Add raises the version: three pairs would leave
        // it at 3 whatever the text recorded.
        dict.RestoreVersion(*version);
        return dict;
    }

    // _size and _version of a list, and its backing array.
    struct ListParts {
        std::int32_t size, version;
        const Object* items;
    };
    // Shared by both list types; arrayKind says which kind of backing array is expected. The
    // returned items pointer leads into the record table and owns nothing.
    Result<ListParts> ReadListParts(const Object& root, Object::Kind arrayKind) const {
        auto members = Members(root, {"_items", "_size", "_version"});
        if (!members) return Error(members.error());
        auto items = Referenced((*members)[0], arrayKind, "_items");
        if (!items) return Error(items.error());
        auto size = IntMember((*members)[1], "_size");
        auto version = IntMember((*members)[2], "_version");
        if (!size) return Error(size.error());
        if (!version) return Error(version.error());
        // The array may be longer than the list, as spare capacity: a list of 3 items in an array
        // of 4 has _size 3, and the 4 becomes its capacity. The check also makes the element
        // access in the two callers stay in range.
        if (*size < 0 || *size > (*items)->length)
            return Error(Format("_size {} lies outside the backing array of {}", *size, (*items)->length));
        return ListParts{*size, *version, *items};
    }

    Result<NrbfIntList> ReadIntList(const Object& root) const {
        auto parts = ReadListParts(root, Object::PrimitiveArray);
        if (!parts) return Error(parts.error());
        // Copies only the first size integers; what the spare places hold is dropped, while their
        // number lives on as the capacity.
        std::vector<std::int32_t> items(parts->items->ints.begin(), parts->items->ints.begin() + parts->size);
        return NrbfIntList::Restore(std::move(items), parts->items->length, parts->version);
    }

    Result<NrbfStringList> ReadStringList(const Object& root) const {
        auto parts = ReadListParts(root, Object::ObjectArray);
        if (!parts) return Error(parts.error());
        // An array of pairs has the same object kind, so the element type has to be tested too.
        if (parts->items->elementType.binaryType != STRING) return Error("_items is not an array of strings");
        std::vector<std::optional<std::string>> items;
        items.reserve(static_cast<std::size_t>(parts->size));
        for (std::int32_t i = 0; i < parts->size; ++i) {
            const Slot& s = parts->items->slots[static_cast<std::size_t>(i)];
            // A null item is valid and becomes an empty optional, distinct from an empty string.
            if (s.kind == Slot::Null) {
                items.emplace_back();
                continue;
            }
            auto text = Referenced(&s, Object::String, "a list item");
            if (!text) return Error(text.error());
            items.emplace_back((*text)->text);
        }
        return NrbfStringList::Restore(std::move(items), parts->items->length, parts->version);
    }

    const RecordReader& _r;
};

}  // namespace

std::string_view ToString(NrbfType type) {
    switch (type) {
        case NrbfType::IntBoolDict:
            return "Dictionary<int,bool>";
        case NrbfType::StringBoolDict:
            return "Dictionary<string,bool>";
        case NrbfType::IntIntDict:
            return "Dictionary<int,int>";
        case NrbfType::IntList:
            return "List<int>";
        case NrbfType::StringList:
            return "List<string>";
    }
    return "?";
}

// Records first, graph second: the second step assumes a complete table with resolved references.
// The result holds copies of the texts and numbers, so it does not depend on the local reader or
// on bytes.
Result<NrbfValue> ReadNrbf(std::span<const std::uint8_t> bytes) {
    RecordReader records(bytes);
    if (!records.ReadAll()) return Error(records.Error());
    return GraphReader(records).Read();
}

// Positions in a Base64 error count characters of the text, while those in a record error count
// decoded bytes.
Result<NrbfValue> DecodeNrbf(std::string_view text) {
    Result<std::vector<std::uint8_t>> bytes = DecodeBase64(text);
    if (!bytes) return Error(bytes.error());
    return ReadNrbf(*bytes);
}

}  // namespace engine::prefs
