/*
 * Tests Texture from loading to unloading: PNG files, SVGs rendered at the size asked for, failed
 * loads and shared copies. An SVG keeps its bytes and the rasters made from them, so the tests
 * compare surface pointers to tell a reused raster from a new one. Rendering happens in a separate
 * worker process, which one test kills to check that another takes its place. PixelAt reads single
 * pixels back, and LogCapture shows what a load reported.
 */
#include "engine/render/texture.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/log.h"

namespace engine::render {
namespace {

// A view, not a copy: the text must outlive the span. The length comes from the view, so no
// terminating zero is included.
std::span<const std::byte> Bytes(std::string_view text) {
    return {reinterpret_cast<const std::byte*>(text.data()), text.size()};
}

constexpr std::string_view RED_SQUARE_SVG =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20"><rect width="40" height="20" fill="#f00"/></svg>)";

// Returns the premultiplied ARGB value as a native 32-bit number, alpha in the top byte. Rows are
// found by the stride in bytes, since Cairo may pad them.
std::uint32_t PixelAt(cairo_surface_t* s, int x, int y) {
    cairo_surface_flush(s);
    const unsigned char* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    std::uint32_t p;
    std::memcpy(&p, row + x * 4, 4);
    return p;
}

TEST(Texture, RoundTripsAPngThroughAFile) {
    Texture blank = Texture::Create(8, 4);
    ASSERT_TRUE(blank.IsValid());
    // Stride() is in bytes and the pixels are 32-bit, so it is divided by four: with 32 bytes a
    // row the index is 8 * 2 + 3 = 19.
    blank.MutablePixels()[blank.Stride() / 4 * 2 + 3] = 0xff00ff00;  // opaque green at (3, 2)
    blank.MarkChanged();
    const auto file = std::filesystem::temp_directory_path() / "drawfix_texture_test.png";
    ASSERT_TRUE(blank.SavePng(file));

    Texture loaded = Texture::Load(file);
    ASSERT_TRUE(loaded.IsValid());
    EXPECT_FALSE(loaded.IsVector());
    EXPECT_EQ(loaded.Width(), 8);
    EXPECT_EQ(loaded.Height(), 4);
    EXPECT_EQ(PixelAt(loaded.Surface(), 3, 2), 0xff00ff00u);
    // A pixel never written stays fully transparent, from Create through the PNG and back.
    EXPECT_EQ(PixelAt(loaded.Surface(), 0, 0), 0u);
    std::filesystem::remove(file);
}

TEST(Texture, RasterisesAnSvgOncePerSizeAndStretchesIt) {
    Texture svg = Texture::LoadSvgData(Bytes(RED_SQUARE_SVG), "red");
    ASSERT_TRUE(svg.IsValid());
    EXPECT_TRUE(svg.IsVector());
    EXPECT_EQ(svg.Width(), 40);
    EXPECT_EQ(svg.Height(), 20);

    cairo_surface_t* big = svg.SurfaceForSize(100, 100);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(cairo_image_surface_get_width(big), 100);
    EXPECT_EQ(cairo_image_surface_get_height(big), 100);
    // The 40 x 20 picture is stretched out of proportion. Had its shape been kept, it would be 100
    // x 50 and could not fill the square to this corner.
    EXPECT_EQ(PixelAt(big, 99, 99), 0xffff0000u) << "the picture fills the asked rectangle";
    EXPECT_EQ(svg.SurfaceForSize(100, 100), big) << "a size already drawn is not rendered again";
    EXPECT_NE(svg.SurfaceForSize(50, 50), big);
    // Asking for 50 x 50 in between must not have pushed out the first raster.
    EXPECT_EQ(svg.SurfaceForSize(100, 100), big);
}

TEST(Texture, ASizeCloseToAKeptRasterReusesItInsteadOfRenderingAgain) {
    Texture svg = Texture::LoadSvgData(Bytes(RED_SQUARE_SVG), "red");
    cairo_surface_t* first = svg.SurfaceNear(100, 100);
    // Neither size matches 100 x 100 exactly, but both are near enough to be served by stretching
    // that raster.
    EXPECT_EQ(svg.SurfaceNear(125, 110), first) << "a pulse to 125 % keeps the first raster";
    EXPECT_EQ(svg.SurfaceNear(80, 90), first);
    cairo_surface_t* big = svg.SurfaceNear(300, 300);
    EXPECT_NE(big, first) << "three times the size is rendered anew";
    EXPECT_EQ(cairo_image_surface_get_width(big), 300);
    // Rasters of 100 and 300 are both kept by now, and 290 x 310 must pick the larger.
    EXPECT_EQ(svg.SurfaceNear(290, 310), big) << "the closest kept raster wins";
}

TEST(Texture, AViewBoxGivesTheSizeWhenWidthAndHeightAreMissing) {
    Texture svg = Texture::LoadSvgData(
        Bytes(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 30 60"><circle r="5"/></svg>)"), "box");
    ASSERT_TRUE(svg.IsValid());
    EXPECT_EQ(svg.Width(), 30);
    EXPECT_EQ(svg.Height(), 60);
}

// Kills this process's SVG workers, as a crash inside librsvg would end one; answers how many.
int KillSvgWorkers() {
    int killed = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string pid, comm, state;
        long parent = 0;
        // Entries of /proc that are not processes fail to parse and are skipped, as are processes
        // that are not direct children of this one.
        if (!(stat >> pid >> comm >> state >> parent) || parent != ::getpid()) continue;
        // By its arguments, not its name: a cross build runs the worker under an emulator.
        std::ifstream cmdline(entry.path() / "cmdline");
        bool worker = false;
        // The arguments in cmdline are separated by zero bytes, and the worker's name may be in
        // any of them.
        for (std::string arg; std::getline(cmdline, arg, '\0');)
            worker = worker || std::filesystem::path(arg).filename() == "drawfix-svg";
        // A killed child stays listed as a zombie until it is reaped, and a signal to it still
        // succeeds. Skipping it keeps the count to live workers.
        if (!worker || state == "Z") continue;
        if (::kill(std::stoi(pid), SIGKILL) == 0) ++killed;
    }
    return killed;
}

TEST(Texture, SvgsStillLoadAndDrawAfterTheWorkerHasGone) {
    Texture svg = Texture::LoadSvgData(Bytes(RED_SQUARE_SVG), "red");
    ASSERT_TRUE(svg.IsValid());
    // Exactly one worker must be alive: it outlasts the load that started it. This kill falls
    // between loading and drawing, the next one before a load.
    ASSERT_EQ(KillSvgWorkers(), 1);
    EXPECT_EQ(PixelAt(svg.SurfaceForSize(30, 30), 29, 29), 0xffff0000u)
        << "a new worker draws it from its bytes";
    ASSERT_EQ(KillSvgWorkers(), 1);
    LogCapture log;
    Texture again = Texture::LoadSvgData(Bytes(RED_SQUARE_SVG), "red again");
    ASSERT_TRUE(again.IsValid());
    EXPECT_EQ(again.Width(), 40);
    EXPECT_EQ(PixelAt(again.SurfaceForSize(8, 8), 7, 7), 0xffff0000u);
    // Replacing a dead worker is not reported as an error; the capture began after the second
    // kill, so it covers the load and the drawing.
    EXPECT_TRUE(log.Lines().empty());
}

TEST(Texture, FailuresGiveAnEmptyTextureAndATaggedLogLine) {
    struct Case {
        const char* what;
        // A plain function pointer, so each load runs only when the loop calls it, with that
        // case's LogCapture already in place.
        Texture (*load)();
    };
    const Case cases[] = {
        {"missing file", [] { return Texture::Load("/nonexistent/picture.png"); }},
        {"wrong extension", [] { return Texture::Load(DRAWFIX_TEST_DIR "/texture_test.cpp"); }},
        {"PNG bytes that are text", [] { return Texture::LoadPngData(Bytes("hello"), "text.png"); }},
        {"truncated SVG", [] { return Texture::LoadSvgData(Bytes("<svg xmlns="), "cut.svg"); }},
        {"SVG without a size",
         [] {
             return Texture::LoadSvgData(Bytes(R"(<svg xmlns="http://www.w3.org/2000/svg"/>)"), "nosize.svg");
         }},
        {"absurd size", [] { return Texture::Create(0, 10); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        Texture t = c.load();
        EXPECT_FALSE(t.IsValid());
        EXPECT_EQ(t.Surface(), nullptr);
        EXPECT_EQ(t.Width(), 0);
        // Stops here if there is no line, since the next check reads the first one. That check's
        // rfind from position 0 tests for a prefix.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].text.rfind("render: ", 0), 0u) << log.Lines()[0].text;
    }
}

TEST(Texture, CopiesShareThePixelsAndUnloadDropsOneHolder) {
    Texture a = Texture::Create(2, 2);
    Texture b = a;
    EXPECT_EQ(a, b);
    // The version is read through b and the change is made through a, which shows that the copies
    // share the counter as well as the pixels.
    const std::uint64_t before = b.Version();
    a.MarkChanged();
    EXPECT_GT(b.Version(), before);
    a.Unload();
    EXPECT_FALSE(a.IsValid());
    EXPECT_TRUE(b.IsValid());
    EXPECT_EQ(b.Width(), 2);
}

}  // namespace
}  // namespace engine::render
