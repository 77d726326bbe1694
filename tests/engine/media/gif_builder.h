// GifBuilder: writes small GIF files byte by byte for tests, including broken ones. Pixels are
// coded as "uncompressed" LZW (a clear code before the table would grow a bit), which every decoder
// reads, so a fixture shows exactly the records and indices it was given.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace engine::media::testing {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
};

inline constexpr Rgb RED{255, 0, 0}, GREEN{0, 255, 0}, BLUE{0, 0, 255}, WHITE{255, 255, 255};

// Premultiplied ARGB32 of an opaque colour, as the composer writes it.
inline std::uint32_t Argb(Rgb c) {
    return 0xFF000000u | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
}

class GifBuilder {
public:
    GifBuilder(int width, int height, std::vector<Rgb> globalPalette = {}) {
        Text("GIF89a");
        Word(width);
        Word(height);
        const int bits = TableBits(globalPalette.size());
        Byte(globalPalette.empty() ? 0x00 : (0x80 | 0x70 | (bits - 1)));
        Byte(0);  // background colour
        Byte(0);  // aspect ratio
        Table(globalPalette, bits);
        _globalBits = globalPalette.empty() ? 0 : bits;
    }

    // NETSCAPE2.0 repeat count (0 loops for ever).
    GifBuilder& Loop(int count) {
        Byte(0x21);
        Byte(0xFF);
        Byte(11);
        Text("NETSCAPE2.0");
        Byte(3);
        Byte(1);
        Word(count);
        Byte(0);
        return *this;
    }

    // Graphic control of the next image: delay in hundredths, disposal code 0-7, transparent index.
    GifBuilder& Control(int delayHundredths, int disposal = 0, int transparent = -1) {
        Byte(0x21);
        Byte(0xF9);
        Byte(4);
        Byte(((disposal & 7) << 2) | (transparent >= 0 ? 1 : 0));
        Word(delayHundredths);
        Byte(transparent >= 0 ? transparent : 0);
        Byte(0);
        return *this;
    }

    // One image of w x h indices (rows top first) at left,top; with its own palette when given.
    GifBuilder& Image(int left, int top, int w, int h, const std::vector<std::uint8_t>& indices,
                      std::vector<Rgb> localPalette = {}) {
        Byte(0x2C);
        Word(left);
        Word(top);
        Word(w);
        Word(h);
        const int bits = TableBits(localPalette.size());
        Byte(localPalette.empty() ? 0x00 : (0x80 | (bits - 1)));
        Table(localPalette, bits);
        Pixels(indices, localPalette.empty() ? (_globalBits ? _globalBits : 8) : bits);
        return *this;
    }

    // Raw bytes, for records a test breaks on purpose.
    GifBuilder& Raw(std::initializer_list<int> bytes) {
        for (int b : bytes) Byte(b);
        return *this;
    }

    GifBuilder& Trailer() {
        Byte(0x3B);
        return *this;
    }
    const std::vector<std::uint8_t>& Bytes() const { return _bytes; }

private:
    static int TableBits(std::size_t colours) {
        int bits = 1;
        while ((std::size_t{1} << bits) < colours) ++bits;
        return bits;
    }
    void Byte(int b) { _bytes.push_back(static_cast<std::uint8_t>(b)); }
    void Word(int w) {
        Byte(w & 0xFF);
        Byte((w >> 8) & 0xFF);
    }
    void Text(std::string_view s) {
        for (char c : s) Byte(static_cast<unsigned char>(c));
    }
    void Table(const std::vector<Rgb>& colours, int bits) {
        if (colours.empty()) return;
        for (std::size_t i = 0; i < (std::size_t{1} << bits); ++i) {
            const Rgb c = i < colours.size() ? colours[i] : Rgb{};
            Byte(c.r);
            Byte(c.g);
            Byte(c.b);
        }
    }
    void Pixels(const std::vector<std::uint8_t>& indices, int paletteBits) {
        const int minCode = paletteBits < 2 ? 2 : paletteBits;
        const int clear = 1 << minCode;
        const int width = minCode + 1;
        std::vector<std::uint8_t> data;
        std::uint32_t acc = 0;
        int filled = 0;
        auto put = [&](int code) {
            acc |= static_cast<std::uint32_t>(code) << filled;
            filled += width;
            while (filled >= 8) {
                data.push_back(static_cast<std::uint8_t>(acc & 0xFF));
                acc >>= 8;
                filled -= 8;
            }
        };
        const int run = clear - 2;  // literals a clear code covers before the code width would grow
        for (std::size_t i = 0; i < indices.size(); ++i) {
            if (i % static_cast<std::size_t>(run) == 0) put(clear);
            put(indices[i]);
        }
        put(clear + 1);
        if (filled > 0) data.push_back(static_cast<std::uint8_t>(acc & 0xFF));
        Byte(minCode);
        for (std::size_t at = 0; at < data.size(); at += 255) {
            const std::size_t n = data.size() - at < 255 ? data.size() - at : 255;
            Byte(static_cast<int>(n));
            _bytes.insert(_bytes.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                          data.begin() + static_cast<std::ptrdiff_t>(at + n));
        }
        Byte(0);
    }

    std::vector<std::uint8_t> _bytes;
    int _globalBits = 0;
};

}  // namespace engine::media::testing
