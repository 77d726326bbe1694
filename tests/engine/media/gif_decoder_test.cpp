/*
 * Decodes GIF files built in memory and compares the result with values written beside the bytes.
 * GifBuilder puts the records together one by one, so a test can leave out the trailer or add a
 * broken record, while EncodeWithGiflib lets giflib write a compressed, interlaced file. Accepted
 * files are checked for size, loop count, colours and each frame's rectangle, indices and delay.
 * Refused files run through one table that pairs a fault with the text its error must contain.
 */
#include "engine/media/gif_decoder.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/media/gif_composer.h"
#include "tests/engine/media/gif_builder.h"

namespace engine::media {
namespace {

using testing::GifBuilder;
using testing::Rgb;

using testing::BLUE;
using testing::GREEN;
using testing::RED;
using testing::WHITE;

TEST(GifDecoder, ReadsFramesDelaysLoopCountAndSize) {
    const auto bytes = GifBuilder(3, 2, {RED, GREEN, BLUE, WHITE})
                           .Loop(0)
                           .Control(10)
                           .Image(0, 0, 3, 2, {0, 1, 2, 3, 2, 1})
                           .Control(50)
                           .Image(1, 1, 2, 1, {3, 3})
                           .Trailer()
                           .Bytes();
    Result<GifAnimation> gif = DecodeGif(bytes);
    // The assertion leaves the test on failure, so the lines below never reach into a result that
    // holds an error.
    ASSERT_TRUE(gif) << gif.error();
    EXPECT_EQ(gif->width, 3);
    EXPECT_EQ(gif->height, 2);
    EXPECT_EQ(gif->loopCount, 0);
    ASSERT_EQ(gif->frames.size(), 2u);
    // Delays are stored in hundredths of a second: 10 becomes 0.1 s and 50 becomes 0.5 s.
    EXPECT_FLOAT_EQ(gif->frames[0].delaySeconds, 0.1f);
    EXPECT_FLOAT_EQ(gif->frames[1].delaySeconds, 0.5f);
    EXPECT_EQ(gif->frames[0].pixels, (std::vector<std::uint8_t>{0, 1, 2, 3, 2, 1}));
    // The second frame keeps its own offset and its own 2x1 size. It holds 2 indices, not the 6 of
    // the whole 3x2 screen, so decoding has not drawn it over the first frame.
    EXPECT_EQ(gif->frames[1].left, 1);
    EXPECT_EQ(gif->frames[1].top, 1);
    EXPECT_EQ(gif->frames[1].pixels, (std::vector<std::uint8_t>{3, 3}));
    EXPECT_EQ(gif->palettes[0][2], testing::Argb(BLUE));
}

TEST(GifDecoder, LoopCountIsMinusOneWithoutTheRepeatExtensionAndTheStoredValueWithIt) {
    const auto once = GifBuilder(1, 1, {RED, GREEN}).Image(0, 0, 1, 1, {0}).Trailer().Bytes();
    const auto thrice = GifBuilder(1, 1, {RED, GREEN}).Loop(3).Image(0, 0, 1, 1, {0}).Trailer().Bytes();
    // Both bytes of the little-endian count matter: 0x0102.
    const auto many = GifBuilder(1, 1, {RED, GREEN}).Loop(258).Image(0, 0, 1, 1, {0}).Trailer().Bytes();
    EXPECT_EQ(DecodeGif(once)->loopCount, -1);
    EXPECT_EQ(DecodeGif(thrice)->loopCount, 3);
    // 258 is 0x0102, stored as the bytes 02 01. Reading just the low byte would give 2, and
    // swapping the two would give 513.
    EXPECT_EQ(DecodeGif(many)->loopCount, 258);
}

TEST(GifDecoder, DelaysUnderTwoHundredthsShowForATenth) {
    struct Case {
        int hundredths;
        float seconds;
    };
    // The rows sit on both sides of the threshold: 1 is replaced by a tenth of a second, while 2
    // is kept as 0.02 s. 65535 is the largest value the 16-bit delay field can hold.
    const Case cases[] = {{0, 0.1f}, {1, 0.1f}, {2, 0.02f}, {7, 0.07f}, {100, 1.0f}, {65535, 655.35f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hundredths);
        EXPECT_FLOAT_EQ(GifDelaySeconds(c.hundredths), c.seconds);
    }
}

TEST(GifDecoder, KeepsTheFramesOfAFileThatLostOnlyItsTrailer) {
    // There is no Trailer() call, so the bytes stop right after a complete image record. A cut
    // inside a record is an error instead, as the table of bad files shows.
    const auto bytes = GifBuilder(2, 1, {RED, GREEN}).Image(0, 0, 2, 1, {1, 0}).Bytes();
    Result<GifAnimation> gif = DecodeGif(bytes);
    ASSERT_TRUE(gif) << gif.error();
    EXPECT_EQ(gif->frames.size(), 1u);
}

// A GIF written by giflib's own encoder: real LZW compression, an interlaced frame and a local table.
std::vector<std::uint8_t> EncodeWithGiflib(int w, int h, const std::vector<std::uint8_t>& indices) {
    std::vector<std::uint8_t> out;
    int error = 0;
    // giflib hands its output to the callback in pieces. The vector's address travels as UserData,
    // so the lambda needs no capture and can convert to the plain function pointer giflib expects.
    // Returning n reports that the whole piece was written.
    GifFileType* gif = EGifOpen(
        &out,
        [](GifFileType* g, const GifByteType* data, int n) {
            auto* sink = static_cast<std::vector<std::uint8_t>*>(g->UserData);
            sink->insert(sink->end(), data, data + n);
            return n;
        },
        &error);
    EXPECT_NE(gif, nullptr);
    GifColorType colours[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    // The version has to be set before the screen descriptor, because EGifPutScreenDesc writes the
    // file's signature.
    EGifSetGifVersion(gif, true);
    // The null colour map means the file has no global table, so the frame's colours can come from
    // its local table alone.
    EGifPutScreenDesc(gif, w, h, 2, 0, nullptr);
    EGifPutImageDesc(gif, 0, 0, w, h, true, map);
    // giflib does not reorder rows for an interlaced image; the caller has to supply them pass by
    // pass. With 13 rows the passes write 0 8, then 4 12, then 2 6 10, then 1 3 5 7 9 11.
    static constexpr int START[4] = {0, 4, 2, 1}, STEP[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = START[pass]; y < h; y += STEP[pass])
            EGifPutLine(gif, const_cast<GifPixelType*>(&indices[static_cast<std::size_t>(y * w)]), w);
    // Closing writes the trailer and frees the encoder, so out is complete only after this call.
    EGifCloseFile(gif, &error);
    // EGifPutImageDesc made its own copy of the map, so this one still belongs to the function.
    GifFreeMapObject(map);
    return out;
}

TEST(GifDecoder, ReadsAnInterlacedCompressedFrameWithItsLocalTable) {
    const int w = 17, h = 13;
    std::vector<std::uint8_t> indices(static_cast<std::size_t>(w * h));
    // Neighbouring rows differ: row 0 starts 0 0 0 1 1 1 and row 1 starts 1 1 1 2 2 2. If the
    // decoder left the rows in file order, row 8 would land in row 1 and the comparison would
    // fail.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            indices[static_cast<std::size_t>(y * w + x)] = static_cast<std::uint8_t>((x / 3 + y) % 4);
    Result<GifAnimation> gif = DecodeGif(EncodeWithGiflib(w, h, indices));
    ASSERT_TRUE(gif) << gif.error();
    ASSERT_EQ(gif->frames.size(), 1u);
    EXPECT_EQ(gif->frames[0].pixels, indices);
    EXPECT_EQ(gif->palettes[gif->frames[0].palette][1], testing::Argb(RED));
}

// Every way a file from the network can be wrong, each refused with a reason that says which.
TEST(GifDecoder, RefusesBadFilesWithAReason) {
    const std::vector<Rgb> two = {RED, GREEN};
    // The builder is returned without a trailer so that a case can add further records behind a
    // good first frame.
    auto valid = [&] { return GifBuilder(4, 4, two).Image(0, 0, 2, 2, {0, 1, 1, 0}); };
    std::vector<std::uint8_t> truncatedPixels = valid().Trailer().Bytes();
    // Four bytes reach back past the trailer and the block terminator into the compressed data of
    // the frame.
    truncatedPixels.resize(truncatedPixels.size() - 4);
    std::vector<std::uint8_t> truncatedHeader = valid().Bytes();
    // The signature and screen descriptor take 6 + 7 = 13 bytes, so 9 bytes end halfway through
    // the screen height.
    truncatedHeader.resize(9);

    GifLimits fewFrames;
    fewFrames.maxFrames = 2;
    // The limit counts all frames together: 4 + 16 = 20 is one over, although either frame alone
    // would fit.
    GifLimits fewBytes;
    fewBytes.maxDecodedBytes = 19;  // the first frame takes 4, the second 16

    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* reason;
        GifLimits limits = {};
    };
    // Both hand-written LZW streams use 3-bit codes, lowest bits first, with 4 as clear and 5 as
    // end. 0x34 holds 4 then 6, a code that has no entry right after a clear. 0x2C holds 4 then 5,
    // so it ends before the first of the four pixels.
    const Case cases[] = {
        {"not a GIF", {'P', 'N', 'G', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0}, "not a GIF"},
        {"empty", {}, "ends inside its header"},
        {"header cut short", truncatedHeader, "ends inside its header"},
        {"zero-width screen", GifBuilder(0, 4, two).Image(0, 0, 1, 1, {0}).Trailer().Bytes(),
         "screen is empty"},
        {"absurd screen", GifBuilder(5000, 10, two).Image(0, 0, 1, 1, {0}).Trailer().Bytes(), "larger than"},
        {"too many pixels", GifBuilder(4000, 4000, two).Image(0, 0, 1, 1, {0}).Trailer().Bytes(),
         "larger than"},
        {"frame past the right edge", GifBuilder(4, 4, two).Image(3, 0, 2, 1, {0, 1}).Trailer().Bytes(),
         "frame 0 (2x1 at 3,0) lies outside the 4x4 screen"},
        {"frame past the bottom", GifBuilder(4, 4, two).Image(0, 0, 1, 5, {0, 1, 0, 1, 0}).Trailer().Bytes(),
         "lies outside"},
        {"second frame outside", valid().Image(0, 60000, 1, 1, {0}).Trailer().Bytes(), "frame 1"},
        {"empty frame", GifBuilder(4, 4, two).Image(0, 0, 0, 3, {}).Trailer().Bytes(), "frame 0 is empty"},
        {"no colour table", GifBuilder(4, 4).Image(0, 0, 1, 1, {0}).Trailer().Bytes(), "no colour table"},
        {"cut in the pixels", truncatedPixels, "truncated"},
        {"cut between records", valid().Raw({0x21}).Bytes(), "truncated"},
        {"LZW code before any entry",
         GifBuilder(4, 4, two).Raw({0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0, 2, 1, 0x34, 0, 0x3B}).Bytes(),
         "bad LZW"},
        {"LZW ends too soon",
         GifBuilder(4, 4, two).Raw({0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0, 2, 1, 0x2C, 0, 0x3B}).Bytes(),
         "bad LZW"},
        {"unknown record", valid().Raw({0x99}).Trailer().Bytes(), "unknown record"},
        {"no frames", GifBuilder(4, 4, two).Trailer().Bytes(), "no frames"},
        {"more frames than the cap", valid().Image(0, 0, 1, 1, {0}).Image(0, 0, 1, 1, {0}).Trailer().Bytes(),
         "more than 2 frames", fewFrames},
        {"more pixels than the cap",
         valid().Image(0, 0, 4, 4, std::vector<std::uint8_t>(16, 1)).Trailer().Bytes(),
         "more than 19 bytes decoded (frame 1)", fewBytes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result<GifAnimation> gif = DecodeGif(c.bytes, c.limits);
        ASSERT_FALSE(gif);
        EXPECT_NE(gif.error().find(c.reason), std::string::npos) << gif.error();
        // Searching backwards from position 0 can match only at the start, so this checks that the
        // message begins with the module prefix.
        EXPECT_EQ(gif.error().rfind("media: ", 0), 0u) << gif.error();
    }
}

}  // namespace
}  // namespace engine::media
