/*
 * Builds tiny GIFs in memory, decodes them and compares whole canvases pixel by pixel after
 * composing a given frame. What a canvas shows depends on the frames before it: each is painted
 * over what the previous one's disposal left behind. Expected values are therefore traced from
 * frame 0, even where a test asks for a later frame first.
 */
#include "engine/media/gif_composer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/engine/media/gif_builder.h"

namespace engine::media {
namespace {

using testing::Argb;
using testing::GifBuilder;
using testing::Rgb;

using testing::BLUE;
using testing::GREEN;
using testing::RED;
using testing::WHITE;
// Pixels in the form the composer gives them, short enough to write a canvas as a row of letters.
// CLEAR is fully transparent.
const std::uint32_t R = Argb(RED), G = Argb(GREEN), B = Argb(BLUE), W = Argb(WHITE), CLEAR = 0;

// Reports a decoding error as a test failure and moves the animation into shared ownership, the
// form the composer is given.
std::shared_ptr<const GifAnimation> Decode(const std::vector<std::uint8_t>& bytes) {
    Result<GifAnimation> gif = DecodeGif(bytes);
    EXPECT_TRUE(gif) << gif.error();
    return std::make_shared<GifAnimation>(std::move(gif).value());
}

// Copies the pixels out, so a canvas already taken does not depend on later Compose calls. Rows
// are read as one block of width times height pixels.
std::vector<std::uint32_t> Canvas(GifComposer& composer, int frame) {
    const std::uint32_t* p = composer.Compose(frame);
    return {p, p + static_cast<std::size_t>(composer.Width() * composer.Height())};
}

TEST(GifComposer, TransparentPixelsLeaveThePreviousFrameShowing) {
    // 3x1: frame 0 paints R G B; frame 1 paints W over the middle only, index 0 being transparent.
    GifComposer composer(Decode(GifBuilder(3, 1, {RED, GREEN, BLUE, WHITE})
                                    .Image(0, 0, 3, 1, {0, 1, 2})
                                    .Control(10, 1, 0)
                                    .Image(0, 0, 3, 1, {0, 3, 0})
                                    .Trailer()
                                    .Bytes()));
    EXPECT_EQ(Canvas(composer, 0), (std::vector<std::uint32_t>{R, G, B}));
    // Index 0 is transparent in this frame, so R and B stay from frame 0 and only index 3 paints,
    // as W. The same index 0 painted R in frame 0, which had no transparent index.
    EXPECT_EQ(Canvas(composer, 1), (std::vector<std::uint32_t>{R, W, B}));
}

TEST(GifComposer, AFrameWithItsOwnTableUsesItsOwnColours) {
    GifComposer composer(Decode(GifBuilder(2, 1, {RED, GREEN})
                                    .Image(0, 0, 2, 1, {0, 1})
                                    .Image(1, 0, 1, 1, {1}, {WHITE, BLUE})
                                    .Image(0, 0, 1, 1, {1})
                                    .Trailer()
                                    .Bytes()));
    // Index 1 means BLUE in the frame's own table, while it is GREEN in the global one.
    EXPECT_EQ(Canvas(composer, 1), (std::vector<std::uint32_t>{R, B}));
    EXPECT_EQ(Canvas(composer, 2), (std::vector<std::uint32_t>{G, B}));  // back on the global table
}

TEST(GifComposer, DisposesEachFrameBeforeTheNextAsItAsks) {
    // 3x1 background of R R R, then a 1x1 frame of B at x=1 with the disposal under test, then a
    // 1x1 frame of G at x=2: the second canvas shows what the disposal left at x=1.
    struct Case {
        const char* name;
        int disposal;
        // B means the frame stayed, CLEAR that its area was wiped, and R that the background under
        // it came back.
        std::uint32_t left;  // what x=1 shows after the third frame
    };
    const Case cases[] = {
        {"unspecified", 0, B},      {"keep", 1, B},          {"restore background", 2, CLEAR},
        {"restore previous", 3, R}, {"reserved code", 5, B},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GifComposer composer(Decode(GifBuilder(3, 1, {RED, GREEN, BLUE, WHITE})
                                        .Image(0, 0, 3, 1, {0, 0, 0})
                                        .Control(10, c.disposal)
                                        .Image(1, 0, 1, 1, {2})
                                        .Image(2, 0, 1, 1, {1})
                                        .Trailer()
                                        .Bytes()));
        // A frame's disposal has no effect on its own canvas; B shows here in all cases.
        EXPECT_EQ(Canvas(composer, 1), (std::vector<std::uint32_t>{R, B, R}));
        // The disposal is carried out on the way to the next frame, before G is painted at x=2.
        EXPECT_EQ(Canvas(composer, 2), (std::vector<std::uint32_t>{R, c.left, G}));
    }
}

TEST(GifComposer, RestorePreviousBringsBackWhatWasUnderATransparentFrame) {
    // The saved rectangle is the canvas before the frame, transparent holes included.
    GifComposer composer(Decode(GifBuilder(2, 1, {RED, GREEN, BLUE, WHITE})
                                    .Control(10, 2)
                                    .Image(0, 0, 2, 1, {0, 0})
                                    .Image(0, 0, 1, 1, {1})
                                    .Control(10, 3, 0)
                                    .Image(0, 0, 2, 1, {0, 3})
                                    .Image(1, 0, 1, 1, {2})
                                    .Trailer()
                                    .Bytes()));
    // Frame 0 painted R R but asks to be wiped. Frame 1 then covers only x=0, which leaves a hole
    // at x=1.
    EXPECT_EQ(Canvas(composer, 1), (std::vector<std::uint32_t>{G, CLEAR}));
    // Index 0 is transparent, so G shows through at x=0 while W fills the hole.
    EXPECT_EQ(Canvas(composer, 2), (std::vector<std::uint32_t>{G, W}));
    // Restoring takes the canvas back to G and a hole, and B then fills x=1. Frame 1 has no
    // control record, so its G was kept.
    EXPECT_EQ(Canvas(composer, 3), (std::vector<std::uint32_t>{G, B}));
}

TEST(GifComposer, GoingBackStartsAgainFromTheFirstFrame) {
    GifComposer composer(Decode(GifBuilder(2, 1, {RED, GREEN, BLUE, WHITE})
                                    .Control(10, 0, 3)
                                    .Image(0, 0, 2, 1, {3, 0})
                                    .Image(0, 0, 2, 1, {1, 2})
                                    .Trailer()
                                    .Bytes()));
    EXPECT_EQ(Canvas(composer, 1), (std::vector<std::uint32_t>{G, B}));
    // Frame 0 leaves x=0 transparent, so painting it over the later canvas would still show G
    // there. CLEAR proves that composing began again on an empty canvas.
    EXPECT_EQ(Canvas(composer, 0), (std::vector<std::uint32_t>{CLEAR, R}));
    EXPECT_EQ(composer.CurrentFrame(), 0);
    // Asking for the current frame once more must give the same pixels.
    EXPECT_EQ(Canvas(composer, 0), (std::vector<std::uint32_t>{CLEAR, R}));
}

}  // namespace
}  // namespace engine::media
