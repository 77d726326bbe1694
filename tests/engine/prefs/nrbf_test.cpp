// Stored texts of lists and dictionaries: the runtime's own texts load, ours match them byte for byte,
// and damaged texts give a reason instead of a crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/prefs/nrbf.h"
#include "engine/prefs/nrbf_json.h"

namespace engine::prefs {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The expected value is kept twice. nlohmann::json sorts object keys as text, so expect suits
// comparing values, while expectInFileOrder keeps the order the keys were added in, on which a
// dictionary's stored bytes depend. padded marks the texts the encoder has to reproduce exactly;
// the byte-for-byte tests skip the others.
struct StoredText {
    std::string name, type, base64;
    nlohmann::json expect;
    bool padded;
    std::string expectInFileOrder;
};

const std::vector<StoredText>& RuntimeTexts() {
    // Built once, on the first call, and never changed afterwards, so references into it stay
    // valid for the whole run.
    static const std::vector<StoredText> texts = [] {
        std::ifstream in(std::string(DRAWFIX_FIXTURES_DIR) + "/nrbf/mono-stored.json");
        // Parsed in file order: a dictionary's keys there are in the order they were added.
        const nlohmann::ordered_json all = nlohmann::ordered_json::parse(in);
        std::vector<StoredText> out;
        // Going through dump and parse turns the ordered value into a sorted one. The const
        // operator[] does not report a missing key, so each record in the fixture must carry all
        // five.
        for (const auto& t : all)
            out.push_back({t["name"], t["type"], t["base64"], nlohmann::json::parse(t["expect"].dump()),
                           t["padded"], t["expect"].dump()});
        return out;
    }();
    return texts;
}

// Gives the first match in fixture order, so a prefix must be long enough to tell similar names
// apart. A miss records a failure and still returns the first text, which keeps the reference
// valid but lets the caller go on with the wrong bytes.
const StoredText& RuntimeText(std::string_view prefix) {
    for (const StoredText& t : RuntimeTexts()) {
        if (t.name.starts_with(prefix)) return t;
    }
    ADD_FAILURE() << "no stored text named " << prefix;
    return RuntimeTexts().front();
}

Bytes BytesOf(const StoredText& t) {
    return DecodeBase64(t.base64).value();
}

// The three-entry dictionary of the annotated dump, whose offsets the damage cases below use.
Bytes ThreeEntries() {
    // The offsets used with these bytes hold for this one text only. The header takes 17 bytes,
    // the root's member values start at 0x2A7, the comparer record at 0x2B9, the pair array at
    // 0x355, and the message-end byte sits at 0x568.
    return BytesOf(RuntimeText("Dictionary<int,bool> {1:true,2:false,3:true} (GetBuffer"));
}

// Overwrites four bytes in little-endian order without a bounds check, so at + 3 must lie inside
// b. Converting to unsigned first makes negative values come out as two's complement: -3 becomes
// fd ff ff ff.
void PutI32(Bytes& b, std::size_t at, std::int32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
}

TEST(Nrbf, StoresADictionaryAsTextAndReadsItBack) {
    const NrbfIntBoolDict dict{{1, true}, {2, false}};
    const std::string text = EncodeNrbf(dict);
    Result<NrbfIntBoolDict> back = DecodeNrbfAs<NrbfIntBoolDict>(text);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, dict);
    EXPECT_EQ(text.size() % 4, 0u);
}

TEST(Nrbf, EveryRuntimeTextDecodesToItsExpectedValue) {
    // An empty fixture would let the tests that loop over it pass without checking anything.
    ASSERT_FALSE(RuntimeTexts().empty());
    for (const StoredText& t : RuntimeTexts()) {
        SCOPED_TRACE(t.name);
        Result<NrbfValue> value = DecodeNrbf(t.base64);
        ASSERT_TRUE(value) << value.error();
        EXPECT_EQ(ToString(TypeOf(*value)), t.type);
        // Both sides are sorted json values here, so this compares content and not key order;
        // order is left to the byte-for-byte tests.
        EXPECT_EQ(nlohmann::json::parse(NrbfValueToJson(*value).dump()), t.expect);
    }
}

// Equal entries are not enough here. The decoded value must also carry what else the text records,
// such as HashSize and the pair order, or the encoder could not give back the same bytes.
TEST(Nrbf, RewritesEveryPaddedRuntimeTextByteForByte) {
    for (const StoredText& t : RuntimeTexts()) {
        if (!t.padded) continue;
        SCOPED_TRACE(t.name);
        Result<NrbfValue> value = DecodeNrbf(t.base64);
        ASSERT_TRUE(value) << value.error();
        EXPECT_EQ(EncodeNrbf(*value), t.base64);
    }
}

TEST(Nrbf, ADictionaryBuiltByAddingGivesTheRuntimeText) {
    for (const StoredText& t : RuntimeTexts()) {
        if (!t.padded || t.type != "Dictionary<int,bool>") continue;
        SCOPED_TRACE(t.name);
        // The sorted json would add the keys in text order, with "10" before "2", and the pairs
        // would then be written in another order than the runtime's.
        Result<NrbfIntBoolDict> dict = IntBoolDictFromJson(t.expectInFileOrder);
        ASSERT_TRUE(dict) << dict.error();
        EXPECT_EQ(EncodeNrbf(*dict), t.base64);
    }
}

TEST(Nrbf, ARequestForAnotherTypeIsATypeError) {
    for (const StoredText& t : RuntimeTexts()) {
        if (t.type == "Dictionary<int,bool>") continue;
        SCOPED_TRACE(t.name);
        Result<NrbfIntBoolDict> dict = DecodeNrbfAs<NrbfIntBoolDict>(t.base64);
        ASSERT_FALSE(dict);
        // The message has to name both the type found and the type asked for, so a caller can tell
        // a wrong request from a damaged text.
        EXPECT_NE(dict.error().find("holds a " + t.type + ", not a Dictionary<int,bool>"), std::string::npos)
            << dict.error();
    }
}

TEST(Nrbf, RefusesBadBase64WithTheReason) {
    struct Case {
        const char* text;
        const char* reason;
    };
    // Positions count from zero. "AA=A" has data after padding, and "A===" pads a group that holds
    // only one symbol, too few for a byte. "AAAA AAA" is eight characters long with its space, so
    // it passes the length check and fails on the character itself. The empty text also has a
    // length divisible by four and therefore needs its own reason.
    const Case cases[] = {
        {"AAE", "multiple of 4"},      {"AA#A", "'#' at position 2"}, {"AA=A", "'=' at position 2"},
        {"A===", "'=' at position 1"}, {"AAAA AAA", "at position 4"}, {"", "empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Result<NrbfValue> value = DecodeNrbf(c.text);
        ASSERT_FALSE(value);
        EXPECT_NE(value.error().find(c.reason), std::string::npos) << value.error();
    }
    EXPECT_EQ(DecodeBase64("AQI=").value(), (Bytes{1, 2}));
    EXPECT_EQ(EncodeBase64(Bytes{1, 2, 3, 4}), "AQIDBA==");
}

// Each variant rearranges the same three-entry stream into another legal form, and all five must
// read as the same dictionary.
TEST(Nrbf, ReadsTheFreedomsOtherRuntimeVersionsTake) {
    const Bytes three = ThreeEntries();
    // the comparer record moved after the pair array (a forward reference)
    Bytes reordered(three.begin(), three.begin() + 0x2B9);
    // The array and its pairs are copied only up to 0x568, leaving out the message-end byte. That
    // byte has to close the stream, so it is added again after the comparer.
    reordered.insert(reordered.end(), three.begin() + 0x355, three.begin() + 0x568);
    reordered.insert(reordered.end(), three.begin() + 0x2B9, three.begin() + 0x355);
    reordered.push_back(0x0B);
    // positive element ids
    Bytes positive = three;
    // The first pair carries the class layout, and the other two name its id at 0x551 and 0x55F to
    // reuse it. Changing the first id from -4 to 4 therefore means changing both of those as well.
    // Ids 5 and 6 are the pairs' own and must not clash with the ids already taken by the other
    // objects.
    PutI32(positive, 0x44B, 4);
    PutI32(positive, 0x54D, 5), PutI32(positive, 0x551, 4);
    PutI32(positive, 0x55B, 6), PutI32(positive, 0x55F, 4);
    // a BinaryLibrary record for the core library before the root
    Bytes library(three.begin(), three.begin() + 17);
    const std::string core = "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
    // The record is its kind, a four-byte library id (9) and a length-prefixed name. The name is
    // 75 bytes long, below 128, so a single length byte is enough.
    library.insert(library.end(), {0x0C, 9, 0, 0, 0, static_cast<std::uint8_t>(core.size())});
    library.insert(library.end(), core.begin(), core.end());
    library.insert(library.end(), three.begin() + 17, three.end());
    // ... and the root as a class record of that library rather than a system class record
    const std::size_t libraryRecord = library.size() - three.size();
    Bytes classOfLibrary(library.begin(), library.begin() + static_cast<std::ptrdiff_t>(17 + libraryRecord));
    classOfLibrary.insert(classOfLibrary.end(), three.begin() + 17, three.begin() + 0x2A7);
    classOfLibrary[17 + libraryRecord] = 0x05;
    // A class record of kind 5 ends its layout with the id of its library, which a system class
    // record lacks. The id goes in at 0x2A7 of the old stream, just before the member values, and
    // must match the library record above.
    classOfLibrary.insert(classOfLibrary.end(), {9, 0, 0, 0});
    classOfLibrary.insert(classOfLibrary.end(), three.begin() + 0x2A7, three.end());
    // the comparer written inline in its member, in place of a reference
    Bytes inlined(three.begin(), three.begin() + 0x2AB);
    // The comparer's record takes the place of the five-byte reference at 0x2AB. HashSize and the
    // reference to the pair array follow from 0x2B0, and the array comes next without the separate
    // comparer record, whose id would otherwise occur twice.
    inlined.insert(inlined.end(), three.begin() + 0x2B9, three.begin() + 0x355);
    inlined.insert(inlined.end(), three.begin() + 0x2B0, three.begin() + 0x2B9);
    inlined.insert(inlined.end(), three.begin() + 0x355, three.begin() + 0x569);
    for (const Bytes* b : {&reordered, &positive, &library, &classOfLibrary, &inlined}) {
        Result<NrbfValue> value = ReadNrbf(*b);
        ASSERT_TRUE(value) << value.error();
        EXPECT_EQ(std::get<NrbfIntBoolDict>(*value), (NrbfIntBoolDict{{1, true}, {2, false}, {3, true}}));
    }
    // single null records in place of a run
    Bytes strings = BytesOf(RuntimeText("List<string>"));
    // A run of nulls is the kind byte 0x0D and a count byte, and a single null is the one byte
    // 0x0A. Two unused slots thus take two bytes either way, and nothing after them moves. The
    // search starts at 0xC0 so that an equal byte in the header is not taken for the run.
    const auto run = std::find(strings.begin() + 0xC0, strings.end(), 0x0D);
    ASSERT_NE(run, strings.end());
    *run = 0x0A, *(run + 1) = 0x0A;
    Result<NrbfValue> list = ReadNrbf(strings);
    ASSERT_TRUE(list) << list.error();
    EXPECT_EQ(std::get<NrbfStringList>(*list).Items(), (std::vector<std::optional<std::string>>{"a", "b"}));
}

TEST(Nrbf, AnswersDamageWithAReason) {
    const Bytes three = ThreeEntries();
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
        const char* reason;
    };
    // Each case damages one field and leaves the rest intact, so the reason must come from that
    // field. Version sits at 9, after the kind byte and two ids. The second pair starts at 0x54C
    // with its kind, then its object id, metadata id and key at 0x54D, 0x551 and 0x555. The two ff
    // bytes at 0x16 both say that more length bytes follow, so the length runs on into the name.
    // In the last case a null stands where the third pair began, followed at once by a message
    // end.
    const Case cases[] = {
        {"negative HashSize", [](Bytes& b) { PutI32(b, 0x2B0, -3); }, "HashSize -3 is negative"},
        {"a key twice", [](Bytes& b) { PutI32(b, 0x555, 1); }, "key 1 occurs twice"},
        {"renamed class", [](Bytes& b) { b[0x18] = 'X'; }, "unknown class"},
        {"reference to nothing", [](Bytes& b) { PutI32(b, 0x2AC, 77); }, "object 77"},
        {"metadata id of nothing", [](Bytes& b) { PutI32(b, 0x551, -9); }, "no class layout with id -9"},
        {"object id twice", [](Bytes& b) { PutI32(b, 0x54D, -4); }, "object id -4 is used twice"},
        {"format version 2", [](Bytes& b) { PutI32(b, 9, 2); }, "unknown format version 2.0"},
        {"no message end", [](Bytes& b) { b.resize(0x568); }, "before the message end"},
        {"huge string length", [](Bytes& b) { b[0x16] = 0xff, b[0x17] = 0xff; }, "longer than the"},
        {"huge array", [](Bytes& b) { PutI32(b, 0x35F, 0x7fffffff); },
         "array length 2147483647 is out of range"},
        {"unknown record", [](Bytes& b) { b[0x54C] = 0x10; }, "record kind 16"},
        {"wrong primitive", [](Bytes& b) { b[0x546] = 0x02; }, "primitive type 2"},
        {"comparer is the pair array", [](Bytes& b) { PutI32(b, 0x2AC, 3); }, "Comparer is the wrong kind"},
        {"pair that is null", [](Bytes& b) { b[0x55A] = 0x0A, b[0x55B] = 0x0B; }, "a pair is null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case works on its own copy, so damage never adds up.
        Bytes b = three;
        c.damage(b);
        Result<NrbfValue> value = ReadNrbf(b);
        ASSERT_FALSE(value);
        EXPECT_NE(value.error().find(c.reason), std::string::npos) << value.error();
    }
}

TEST(Nrbf, EveryCutOfAStreamFailsCleanly) {
    const Bytes three = ThreeEntries();
    // The complete stream is 0x569 bytes, so the longest cut, 0x568, lacks nothing but the
    // message-end byte.
    for (std::size_t n = 0; n < 0x569; ++n) {
        Result<NrbfValue> value = ReadNrbf(std::span(three.data(), n));
        EXPECT_FALSE(value) << "cut at " << n;
    }
}

TEST(Nrbf, FollowsTheRuntimeOnHashSizeAndUnknownLibraries) {
    // No buckets: the runtime ignores the pairs and gives an empty dictionary.
    Bytes b = ThreeEntries();
    PutI32(b, 0x2B0, 0);
    Result<NrbfValue> empty = ReadNrbf(b);
    ASSERT_TRUE(empty) << empty.error();
    EXPECT_EQ(std::get<NrbfIntBoolDict>(*empty).Count(), 0);

    // b still has HashSize 0 and has just been read without error, so the library name is the only
    // thing left to refuse. No record refers to the library; declaring it is enough.
    Bytes lib(b.begin(), b.begin() + 17);
    lib.insert(lib.end(), {0x0C, 9, 0, 0, 0, 4, 'E', 'v', 'i', 'l'});
    lib.insert(lib.end(), b.begin() + 17, b.end());
    Result<NrbfValue> evil = ReadNrbf(lib);
    ASSERT_FALSE(evil);
    EXPECT_NE(evil.error().find("unknown library 'Evil'"), std::string::npos) << evil.error();
}

TEST(Nrbf, ListsMustKeepTheirSizeInsideTheBackingArray) {
    Bytes b = BytesOf(RuntimeText("List<int> {1,2,3} (_items capacity 4) (GetBuffer"));
    // _size sits right after the _items reference (09 02 00 00 00)
    const Bytes ref = {0x09, 0x02, 0x00, 0x00, 0x00};
    const auto at = std::search(b.begin(), b.end(), ref.begin(), ref.end());
    ASSERT_NE(at, b.end());
    // The reference is five bytes long, so _size starts five past the match. With a backing array
    // of 4, a size of 5 is the smallest that does not fit.
    PutI32(b, static_cast<std::size_t>(at - b.begin()) + 5, 5);
    Result<NrbfValue> value = ReadNrbf(b);
    ASSERT_FALSE(value);
    EXPECT_NE(value.error().find("_size 5 lies outside the backing array of 4"), std::string::npos)
        << value.error();
}

// The stream's integers are little-endian and its string lengths seven bits a byte on every host,
// and its text bytes above 0x7f are bytes, not signed chars. The bytes are spelled out here, not
// made by the code under test, so a host-order read or write shows on any processor that differs.
TEST(Nrbf, SpellsItsIntegersLengthsAndTextTheSameOnEveryHost) {
    NrbfIntList list;
    for (const std::int32_t v : {0x01020304, -2, std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max(), 0x80})
        list.Add(v);
    Bytes written = WriteNrbf(list);
    // The same five numbers by hand: -2 is fe ff ff ff, the minimum 00 00 00 80 and the maximum ff
    // ff ff 7f.
    const Bytes items = {0x04, 0x03, 0x02, 0x01, 0xfe, 0xff, 0xff, 0xff, 0x00, 0x00,
                         0x00, 0x80, 0xff, 0xff, 0xff, 0x7f, 0x80, 0x00, 0x00, 0x00};
    const auto at = std::search(written.begin(), written.end(), items.begin(), items.end());
    ASSERT_NE(at, written.end()) << "the items are not written little-endian";
    const Bytes other = {0x78, 0x56, 0x34, 0x12};
    // The first item becomes 78 56 34 12, which must read as 0x12345678. Reading back only what
    // the writer made would let the same byte-order mistake on both sides cancel out.
    std::copy(other.begin(), other.end(), at);
    Result<NrbfIntList> read = DecodeNrbfAs<NrbfIntList>(EncodeBase64(written));
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read->Items(),
              (std::vector<std::int32_t>{0x12345678, -2, std::numeric_limits<std::int32_t>::min(),
                                         std::numeric_limits<std::int32_t>::max(), 0x80}));

    // 200 bytes of text take two length bytes (c8 01); each 画 is e7 94 bb.
    std::string key;
    // 66 characters of three bytes plus "ab" make 200 bytes. The low seven bits of 200 are 0x48,
    // stored as 0xc8 with the "more follows" bit, and the remaining 1 is the second length byte.
    for (int i = 0; i < 66; ++i) key += "画";
    key += "ab";
    const Bytes text = WriteNrbf(NrbfStringBoolDict{{key, true}});
    const Bytes spelled = {0xc8, 0x01, 0xe7, 0x94, 0xbb, 0xe7};
    EXPECT_NE(std::search(text.begin(), text.end(), spelled.begin(), spelled.end()), text.end());
    Result<NrbfStringBoolDict> dict = DecodeNrbfAs<NrbfStringBoolDict>(EncodeBase64(text));
    ASSERT_TRUE(dict) << dict.error();
    ASSERT_NE(dict->Find(key), nullptr);

    // The 24 bits split into 63, 63, 58 and 0, which are '/', '/', '6' and 'A'.
    EXPECT_EQ(EncodeBase64(Bytes{0xff, 0xfe, 0x80}), "//6A");
    EXPECT_EQ(DecodeBase64("//6A").value(), (Bytes{0xff, 0xfe, 0x80}));
    // The high byte is appended as a char of its own because in a literal the escape \xe9 would
    // swallow the A after it as another hex digit.
    const std::string withHighByte = std::string("AA") + '\xe9' + 'A';
    Result<std::vector<std::uint8_t>> high = DecodeBase64(withHighByte);
    ASSERT_FALSE(high);
    EXPECT_NE(high.error().find("byte 0xe9 at position 2"), std::string::npos) << high.error();
}

TEST(NrbfDictionary, KeepsTheRuntimesOrderVersionAndBuckets) {
    NrbfIntBoolDict d{{1, true}, {2, false}, {3, true}};
    EXPECT_EQ(d.Version(), 3);
    EXPECT_EQ(d.HashSize(), 3);
    d.Remove(2);
    d.Set(5, true);  // takes the freed slot
    d.Set(5, false);
    std::vector<int> order;
    for (const auto& e : d) order.push_back(e.key);
    EXPECT_EQ(order, (std::vector<int>{1, 5, 3}));
    // Adding, removing and overwriting each count one: three adds, the removal, the add of 5 and
    // its change to false make 6, and Clear makes 7.
    EXPECT_EQ(d.Version(), 6);
    d.Clear();
    EXPECT_EQ(d.Version(), 7);
    EXPECT_EQ(d.HashSize(), 3);  // a cleared dictionary keeps its buckets and stores an empty array
    Result<NrbfValue> cleared = DecodeNrbf(EncodeNrbf(d));
    ASSERT_TRUE(cleared) << cleared.error();
    EXPECT_EQ(std::get<NrbfIntBoolDict>(*cleared).Count(), 0);
    EXPECT_EQ(std::get<NrbfIntBoolDict>(*cleared).HashSize(), 3);

    struct Growth {
        int entries, hashSize;
    };
    // A full table grows to a prime of at least twice its size: 3, 7, 17, 37, 89, 197, 431. The
    // counts 4, 8, 18, 38 and 90 are each one more than the size before holds, so they catch
    // growth that comes too early or too late.
    for (const Growth g :
         {Growth{1, 3}, {3, 3}, {4, 7}, {8, 17}, {18, 37}, {38, 89}, {90, 197}, {200, 431}}) {
        NrbfIntBoolDict grown;
        for (int k = 0; k < g.entries; ++k) grown.Add(k, true);
        EXPECT_EQ(grown.HashSize(), g.hashSize) << g.entries << " entries";
    }
}

TEST(NrbfDictionary, TwoHundredEntriesFillAnEightKilobyteBuffer) {
    NrbfIntBoolDict d;
    for (int k = 0; k < 200; ++k) d.Add(k, k % 2 == 0);
    // The first pair ends at 0x54C (1356), each of the other 199 takes 14 bytes and the message
    // end one more, 4143 in all. That is just over 4096, so the buffer has doubled to 8192 and the
    // rest is padding that belongs to the stored text.
    EXPECT_EQ(WriteNrbf(d).size(), 8192u);
}

TEST(NrbfJson, ReadsADictionaryOfIntegerKeysAndRefusesAnythingElse) {
    Result<NrbfIntBoolDict> dict = IntBoolDictFromJson(R"({"-7":true,"2147483647":false})");
    ASSERT_TRUE(dict) << dict.error();
    EXPECT_EQ(NrbfToJson(*dict).dump(),
              R"({"type":"Dictionary<int,bool>","value":{"-7":true,"2147483647":false}})");
    struct Case {
        const char* json;
        const char* reason;
    };
    // 2147483648 is one past the largest 32-bit integer. "01" and "1" differ as text but name the
    // same key, so duplicates must be found by number. A repeated "1" needs a check during
    // parsing, because an ordinary parsed object would keep only one of the two.
    const Case cases[] = {
        {"{", "not valid JSON"},
        {"[1]", "not a JSON object"},
        {R"({"a":true})", "\"a\" is not a 32-bit integer"},
        {R"({"2147483648":true})", "not a 32-bit integer"},
        {R"({" 1":true})", "not a 32-bit integer"},
        {R"({"1":1})", "not true or false"},
        {R"({"1":true,"1":false})", "given twice"},
        {R"({"1":true,"01":false})", "given twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        Result<NrbfIntBoolDict> r = IntBoolDictFromJson(c.json);
        ASSERT_FALSE(r);
        EXPECT_NE(r.error().find(c.reason), std::string::npos) << r.error();
    }
}

}  // namespace
}  // namespace engine::prefs
