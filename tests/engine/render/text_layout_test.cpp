/*
 * Tests when a TextLayout does its work again, how it treats text wider than its box, and how the
 * font library answers unknown names. All tests share the one library from Fonts(), so what it
 * remembers carries over from one test to the next.
 */
#include "engine/render/text_layout.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/font_library.h"
#include "tests/engine/render/test_fonts.h"

namespace engine::render {
namespace {

using testing::Fonts;

TEST(TextLayout, LaysOutOnceAndAgainOnlyWhenSomethingChanged) {
    TextLayout layout;
    const TextStyle style{
        .font = "CN", .size = 40, .hAlign = HAlign::Left, .vAlign = VAlign::Top, .wrap = true};
    // Update answers whether it laid the text out: the repeated call must answer false, then a new
    // text and a new width alone must each answer true.
    EXPECT_TRUE(layout.Update(Fonts(), "画一笔", style, 600, 100));
    EXPECT_FALSE(layout.Update(Fonts(), "画一笔", style, 600, 100));
    EXPECT_TRUE(layout.Update(Fonts(), "画两笔", style, 600, 100));
    EXPECT_TRUE(layout.Update(Fonts(), "画两笔", style, 300, 100));
}

TEST(TextLayout, WrapsAtTheBoxWidthOrRunsPastItWhenNotWrapping) {
    const std::string text = "English: finish the picture in one stroke 一笔画出缺少的部分";
    TextLayout wrapped, single;
    wrapped.Update(Fonts(), text, TextStyle{.font = "EN", .size = 40, .wrap = true}, 300, 400);
    single.Update(Fonts(), text, TextStyle{.font = "EN", .size = 40, .wrap = false}, 300, 400);
    EXPECT_GT(wrapped.LineCount(), 2);
    // The half pixel of slack allows for rounding in the measured width.
    EXPECT_LE(wrapped.TextWidth(), 300.5f);
    EXPECT_EQ(single.LineCount(), 1);
    EXPECT_GT(single.TextWidth(), 300);
    double x0, y0, x1, y1;
    single.Extents(x0, y0, x1, y1);
    EXPECT_LT(x0, 0) << "centred overflow reaches past both sides of the box";
    EXPECT_GT(x1, 300);
}

TEST(FontLibrary, KnowsTheBuiltInAssetsAndFallsBackWithOneWarningPerUnknownName) {
    EXPECT_TRUE(Fonts().Has("Default"));
    EXPECT_TRUE(Fonts().Has("JP"));
    EXPECT_TRUE(Fonts().IsInstalled("Noto Sans CJK SC")) << "fonts-noto-cjk is part of the set-up";
    LogCapture log;
    TextLayout a, b;
    // Two layouts with different texts both have to look the font up, so the single warning comes
    // from the shared library. The name must not have been asked for earlier in the program, or
    // its warning would precede the capture.
    a.Update(Fonts(), "x", TextStyle{.font = "Comic", .size = 30}, 100, 50);
    b.Update(Fonts(), "y", TextStyle{.font = "Comic", .size = 30}, 100, 50);
    EXPECT_EQ(log.Count("render: unknown font asset 'Comic'"), 1u);
}

}  // namespace
}  // namespace engine::render
