// Standard Base64 (RFC 4648, padded), the text form of every stored list and dictionary.
#include <array>

#include "engine/core/format.h"
#include "engine/prefs/nrbf.h"

namespace engine::prefs {

namespace {

constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Bytes outside the alphabet stay at -1, and that includes '=', so DecodeBase64 can refuse any
// stray character with a single sign test.
constexpr std::array<std::int8_t, 256> MakeDecodeTable() {
    std::array<std::int8_t, 256> table{};
    for (auto& t : table) t = -1;
    for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(ALPHABET[i])] = static_cast<std::int8_t>(i);
    return table;
}
constexpr std::array<std::int8_t, 256> DECODE = MakeDecodeTable();

// Quotes a visible ASCII character as it is and spells any other byte in hex, so a line feed shows
// up in a message as "byte 0x0a".
std::string Describe(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x21 && u < 0x7f) return Format("'{}'", c);
    static constexpr char HEX[] = "0123456789abcdef";
    return std::string("byte 0x") + HEX[u >> 4] + HEX[u & 15];
}

}  // namespace

std::string EncodeBase64(std::span<const std::uint8_t> bytes) {
    // Four characters for each started group of three bytes, all '=' at first, so the tail below
    // only has to overwrite the data characters. Four bytes give (4 + 2) / 3 * 4 = 8 characters,
    // the last two left as padding.
    std::string out((bytes.size() + 2) / 3 * 4, '=');
    char* o = out.data();
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3, o += 4) {
        const std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        o[0] = ALPHABET[(n >> 18) & 63];
        o[1] = ALPHABET[(n >> 12) & 63];
        o[2] = ALPHABET[(n >> 6) & 63];
        o[3] = ALPHABET[n & 63];
    }
    if (const std::size_t rest = bytes.size() - i; rest > 0) {
        // One byte left over fills two characters and two bytes fill three; the missing low bits
        // count as zero.
        const std::uint32_t n = (bytes[i] << 16) | (rest == 2 ? bytes[i + 1] << 8 : 0);
        o[0] = ALPHABET[(n >> 18) & 63];
        o[1] = ALPHABET[(n >> 12) & 63];
        if (rest == 2) o[2] = ALPHABET[(n >> 6) & 63];
    }
    return out;
}

Result<std::vector<std::uint8_t>> DecodeBase64(std::string_view text) {
    if (text.size() % 4 != 0)
        return Error(Format("not valid Base64: its length {} is not a multiple of 4", text.size()));
    std::size_t padding = 0;
    // The length is a nonzero multiple of 4 here, so the second-last character exists.
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    std::vector<std::uint8_t> out(text.size() / 4 * 3 - padding);
    std::size_t o = 0;
    const std::size_t dataEnd = text.size() - padding;
    for (std::size_t i = 0; i < text.size(); i += 4) {
        std::uint32_t n = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            const char c = text[i + j];
            std::int8_t v = 0;
            // Padding positions add zero bits without a lookup. A '=' before dataEnd goes through
            // the table and is refused.
            if (i + j < dataEnd) {
                v = DECODE[static_cast<unsigned char>(c)];
                if (v < 0) return Error(Format("not valid Base64: {} at position {}", Describe(c), i + j));
            }
            n = (n << 6) | static_cast<std::uint32_t>(v);
        }
        out[o++] = static_cast<std::uint8_t>(n >> 16);
        // Only the last group can run into the end of out, which is already shortened by the
        // padding: "TQ==" has room for one byte, so both of these stores are skipped.
        if (o < out.size()) out[o++] = static_cast<std::uint8_t>(n >> 8);
        if (o < out.size()) out[o++] = static_cast<std::uint8_t>(n);
    }
    return out;
}

}  // namespace engine::prefs
