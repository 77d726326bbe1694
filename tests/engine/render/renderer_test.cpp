#include "engine/render/renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/render/font_library.h"
#include "tests/engine/render/golden.h"
#include "tests/engine/render/test_fonts.h"

namespace engine::render {
namespace {

using testing::MatchesGolden;
using testing::SameFrame;

// Frames in these tests are the 1080x1920 canvas at a third of its size.
constexpr double SCALE = 1.0 / 3.0;
constexpr int W = 360, H = 640;

using testing::Fonts;

// A box whose lower-left corner is at (x, y) on the canvas (y up), turned by degrees about its centre.
cairo_matrix_t BoxAt(double x, double y, double w, double h, double degrees = 0) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, SCALE, 0, 0, SCALE, x * SCALE, (1920 - y - h) * SCALE);
    if (degrees != 0) {
        cairo_matrix_translate(&m, w / 2, h / 2);
        cairo_matrix_rotate(&m, -degrees * 3.14159265358979 / 180);  // counter-clockwise on screen
        cairo_matrix_translate(&m, -w / 2, -h / 2);
    }
    return m;
}

cairo_matrix_t World() {
    cairo_matrix_t m;
    cairo_matrix_init(&m, SCALE, 0, 0, -SCALE, 0, 1920 * SCALE);
    return m;
}

DrawItem Box(std::uint64_t id, double x, double y, double w, double h, ui::Color color, double degrees = 0) {
    DrawItem item;
    item.id = id;
    item.transform = BoxAt(x, y, w, h, degrees);
    item.width = static_cast<float>(w);
    item.height = static_cast<float>(h);
    item.color = color;
    return item;
}

struct Scene {
    Texture star = Texture::Load(DRAWFIX_TEST_DIR "/fixtures/star.svg");
    Material fill{Shader::Fill};
    LineRenderer line;
    ParticleSystem burst{[] {
        ParticleDef def;
        def.burst = 30;
        def.colors = {ui::Color::Hex(0xff5a5f), ui::Color::Hex(0xffd23f), ui::Color::Hex(0x3ddc97)};
        def.shape = ParticleShape::Square;
        def.seed = 7;
        return def;
    }()};
    DrawList list;

    Scene() {
        fill.SetFloat("_FillAmount", 0.6f);
        for (int i = 0; i <= 20; ++i) {
            const float t = static_cast<float>(i) / 20;
            line.AddPosition({150 + 780 * t, 700 + 160 * std::sin(t * 6.28f), 0});
        }
        line.SetWidth(36);
        line.SetColor(ui::Color::Hex(0x222244));
        burst.SetPosition({540, 420, 0});
        burst.Play();
        for (int i = 0; i < 12; ++i) burst.Update(1.0f / 60);
    }

    void Build() {
        list.Clear();
        list.Add(Box(1, 0, 0, 1080, 1920, ui::Color::Hex(0xf4efe6)));
        DrawItem card = Box(2, 90, 1500, 900, 320, ui::Color::Hex(0xffffff));
        card.cornerRadius = 40;
        card.outline = true;
        card.outlineColor = ui::Color::Hex(0x000000, 0.25f);
        card.outlineX = 6;
        card.outlineY = -6;
        list.Add(card);
        DrawItem title = Box(3, 90, 1500, 900, 320, ui::Color::Hex(0x333333));
        title.kind = DrawItem::Kind::Text;
        title.text = "画线 えをかく Draw";
        title.style = TextStyle{.font = "Default", .size = 90};
        list.Add(title);

        DrawItem picture = Box(4, 90, 1050, 380, 380, ui::Color::White());
        picture.texture = &star;
        list.Add(picture);
        DrawItem tinted = Box(5, 610, 1050, 380, 380, ui::Color::Hex(0xff8080));
        tinted.texture = &star;
        tinted.outline = true;
        tinted.outlineColor = ui::Color::Hex(0x202020);
        tinted.outlineX = 8;
        tinted.outlineY = 8;
        list.Add(tinted);

        DrawItem ink;
        ink.kind = DrawItem::Kind::Ink;
        ink.id = 6;
        ink.transform = World();
        ink.line = &line;
        list.Add(ink);

        // A turned clip: its child, wider than the clip, shows only inside it.
        list.Add(Box(11, 640, 120, 300, 300, ui::Color::Hex(0xd8d0c0), 20));
        DrawItem clip = Box(7, 640, 120, 300, 300, ui::Color::White(), 20);
        clip.kind = DrawItem::Kind::PushClip;
        list.Add(clip);
        list.Add(Box(8, 520, 200, 540, 140, ui::Color::Hex(0x3d7ad6), -15));
        DrawItem pop;
        pop.kind = DrawItem::Kind::PopClip;
        pop.id = 7;
        list.Add(pop);

        DrawItem bar = Box(9, 90, 60, 900, 50, ui::Color::Hex(0x3ddc97));
        bar.material = &fill;
        list.Add(bar);

        DrawItem particles;
        particles.kind = DrawItem::Kind::Particles;
        particles.id = 10;
        particles.transform = World();
        particles.particles = &burst;
        list.Add(particles);
    }
};

TEST(Renderer, DrawsTheReferenceScene) {
    Scene scene;
    scene.Build();
    Renderer renderer(Fonts(), W, H);
    ASSERT_TRUE(renderer.Render(scene.list));
    EXPECT_TRUE(MatchesGolden(renderer.Frame(), "scene"));
}

TEST(Renderer, AnUnchangedFrameDrawsNothing) {
    Scene scene;
    scene.Build();
    Renderer renderer(Fonts(), W, H);
    ASSERT_TRUE(renderer.Render(scene.list));
    scene.Build();
    EXPECT_FALSE(renderer.Render(scene.list));
    EXPECT_EQ(renderer.Stats().itemsDrawn, 0);
}

TEST(Renderer, RedrawsOnlyWhatChangedAndMatchesAFullRedraw) {
    struct Case {
        const char* what;
        void (*change)(Scene&);
        long long maxDamagedPixels;  // of 360 x 640 = 230400
        int tolerance = 24;
    };
    const Case cases[] = {
        // Where a new segment meets the line its antialiased rim is laid over the old one: a
        // slightly darker fringe, never a missing piece (ink and paper differ by about 200).
        {"a stroke grows by one point",
         [](Scene& s) {
             s.line.AddPosition({960, 900, 0});
         },
         4000, 96},
        {"the fill amount changes", [](Scene& s) { s.fill.SetFloat("_FillAmount", 0.9f); }, 6000},
        {"the stroke is cleared", [](Scene& s) { s.line.SetPositionCount(0); }, 120000},
        {"particles move", [](Scene& s) { s.burst.Update(1.0f / 60); }, 230400},
        {"a texture's pixels change", [](Scene& s) { s.star.MarkChanged(); }, 40000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        scene.Build();
        Renderer stepped(Fonts(), W, H);
        ASSERT_TRUE(stepped.Render(scene.list));
        c.change(scene);
        scene.Build();
        ASSERT_TRUE(stepped.Render(scene.list));
        EXPECT_LE(stepped.Stats().pixelsDamaged, c.maxDamagedPixels);

        Renderer fresh(Fonts(), W, H);
        scene.Build();
        ASSERT_TRUE(fresh.Render(scene.list));
        EXPECT_TRUE(SameFrame(stepped.Frame(), fresh.Frame(), c.tolerance));
    }
}

TEST(Renderer, ARemovedOrMovedItemLeavesNoTrace) {
    Renderer renderer(Fonts(), W, H);
    DrawList list;
    list.Add(Box(1, 0, 0, 1080, 1920, ui::Color::Hex(0xffffff)));
    list.Add(Box(2, 100, 100, 200, 200, ui::Color::Hex(0xff0000)));
    list.Add(Box(3, 600, 100, 200, 200, ui::Color::Hex(0x0000ff)));
    ASSERT_TRUE(renderer.Render(list));

    DrawList after;
    after.Add(Box(1, 0, 0, 1080, 1920, ui::Color::Hex(0xffffff)));
    after.Add(Box(3, 600, 900, 200, 200, ui::Color::Hex(0x0000ff)));
    ASSERT_TRUE(renderer.Render(after));

    Renderer fresh(Fonts(), W, H);
    ASSERT_TRUE(fresh.Render(after));
    EXPECT_TRUE(SameFrame(renderer.Frame(), fresh.Frame()));
}

TEST(Renderer, SwappingDrawOrderRedrawsTheOverlap) {
    Renderer renderer(Fonts(), W, H);
    DrawList list;
    list.Add(Box(1, 100, 100, 400, 400, ui::Color::Hex(0xff0000)));
    list.Add(Box(2, 300, 300, 400, 400, ui::Color::Hex(0x00ff00)));
    ASSERT_TRUE(renderer.Render(list));
    DrawList swapped;
    swapped.Add(Box(2, 300, 300, 400, 400, ui::Color::Hex(0x00ff00)));
    swapped.Add(Box(1, 100, 100, 400, 400, ui::Color::Hex(0xff0000)));
    ASSERT_TRUE(renderer.Render(swapped));
    Renderer fresh(Fonts(), W, H);
    ASSERT_TRUE(fresh.Render(swapped));
    EXPECT_TRUE(SameFrame(renderer.Frame(), fresh.Frame()));
}

// A layer the size of a picture box that shows only a disc, as an animation layer does.
Texture DiscLayer(double cx, double cy, double radius) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 200);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0.85, 0.2, 0.2);
    cairo_arc(cr, cx, cy, radius, 0, 6.2832);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    cairo_rectangle(cr, cx - 3, cy, 6, radius * 1.5);
    cairo_fill(cr);
    cairo_destroy(cr);
    return Texture::Adopt(s, "disc layer");
}

TEST(Renderer, ATurningLayerRedrawsAroundWhatItShowsAndNothingUnderAnOpaqueBackdrop) {
    struct Case {
        const char* what;
        double discX, discY;  // in the layer's 200 x 200 pixels
        long long maxDamagedPixels;
        int maxItemsDrawn;     // -1: not checked
        bool clipped = false;  // the layer inside a square clip over the backdrop
    };
    const Case cases[] = {
        // The card and the still picture under the backdrop are not painted: only the backdrop
        // and the layer.
        {"a disc inside the backdrop", 100, 60, 3000, 2},
        // The damage pokes out of the backdrop: the strips outside it show the card again.
        {"a disc over the backdrop's edge", 185, 100, 3000, -1},
        // The clip lets the whole damage through but paints nothing: painting starts at the
        // backdrop under it, not at the clip.
        {"a disc in a clip over the backdrop", 100, 60, 3000, -1, true},
    };
    Texture star = Texture::Load(DRAWFIX_TEST_DIR "/fixtures/star.svg");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Texture layer = DiscLayer(c.discX, c.discY, 18);
        const auto build = [&](DrawList& list, double degrees) {
            list.Clear();  // no full-screen box: the renderer's own background is the ground
            DrawItem card = Box(2, 200, 500, 680, 680, ui::Color::Hex(0xe0d8c8));
            card.cornerRadius = 30;
            list.Add(card);
            DrawItem still = Box(3, 240, 540, 600, 600, ui::Color::White());
            still.texture = &star;
            list.Add(still);
            list.Add(Box(4, 270, 570, 540, 540, ui::Color::White()));  // a little inside the layer's box
            DrawItem clip = Box(6, 240, 540, 600, 600, ui::Color::White());
            clip.kind = DrawItem::Kind::PushClip;
            if (c.clipped) list.Add(clip);
            DrawItem turned = Box(5, 240, 540, 600, 600, ui::Color::White(), degrees);
            turned.texture = &layer;
            list.Add(turned);
            DrawItem pop;
            pop.kind = DrawItem::Kind::PopClip;
            pop.id = 6;
            if (c.clipped) list.Add(pop);
        };
        DrawList list;
        Renderer stepped(Fonts(), W, H);
        stepped.SetBackground(ui::Color::Hex(0xf4efe6));
        build(list, 2);
        ASSERT_TRUE(stepped.Render(list));
        build(list, 3);
        ASSERT_TRUE(stepped.Render(list));
        EXPECT_LE(stepped.Stats().pixelsDamaged, c.maxDamagedPixels);
        if (c.maxItemsDrawn >= 0) {
            EXPECT_LE(stepped.Stats().itemsDrawn, c.maxItemsDrawn);
        }

        Renderer fresh(Fonts(), W, H);
        fresh.SetBackground(ui::Color::Hex(0xf4efe6));
        ASSERT_TRUE(fresh.Render(list));
        EXPECT_TRUE(SameFrame(stepped.Frame(), fresh.Frame(), 2));
    }
}

// A stage picture that sways: balloons across its top, one thin string down the middle. Its
// damage follows the content strip by strip, not a box around all of it, and every frame still
// matches a full redraw, also when the layer turns the other way or jumps.
TEST(Renderer, ASwayingPictureDamagesItsContentStripByStrip) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 600, 900);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0.85, 0.2, 0.2);
    for (double x : {120.0, 300.0, 480.0}) {
        cairo_arc(cr, x, 140, 110, 0, 6.2832);
        cairo_fill(cr);
    }
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    cairo_rectangle(cr, 296, 250, 8, 600);
    cairo_fill(cr);
    cairo_destroy(cr);
    Texture picture = Texture::Adopt(s, "balloons");
    const auto build = [&](DrawList& list, double degrees) {
        list.Clear();
        list.Add(Box(1, 0, 0, 1080, 1920, ui::Color::Hex(0xf4efe6)));
        list.Add(Box(2, 90, 300, 900, 1350, ui::Color::White()));  // the backdrop
        DrawItem layer = Box(3, 90, 300, 900, 1350, ui::Color::White(), degrees);
        layer.texture = &picture;
        list.Add(layer);
        list.Add(Box(4, 500, 100, 80, 80, ui::Color::Hex(0x3d7ad6)));  // a pen somewhere else
    };
    DrawList list;
    Renderer stepped(Fonts(), W, H);
    build(list, 0);
    ASSERT_TRUE(stepped.Render(list));
    for (double degrees : {1.0, 2.5, 2.0, -1.5, -2.5, 6.0}) {
        SCOPED_TRACE(degrees);
        build(list, degrees);
        ASSERT_TRUE(stepped.Render(list));
        // The box around both poses is about 300 x 450 pixels; the strips leave out the sides of
        // the string's part.
        EXPECT_LT(stepped.Stats().pixelsDamaged, 300 * 450 * 3 / 4);
        Renderer fresh(Fonts(), W, H);
        ASSERT_TRUE(fresh.Render(list));
        EXPECT_TRUE(SameFrame(stepped.Frame(), fresh.Frame(), 2));
    }
}

// A list in a clip over a backdrop, as the album draws it: rows of tinted pictures with a
// caption, scrolled by `scroll` canvas units (three units are one pixel of these frames).
struct ListScene {
    Texture star = Texture::Load(DRAWFIX_TEST_DIR "/fixtures/star.svg");
    DrawList list;
    double scroll = 0;
    bool backdrop = true, under = false, over = false;
    int first = 0, last = 6;  // the rows that exist
    int recoloured = -1;      // a row drawn in another colour
    ui::Color backdropColor = ui::Color::Hex(0xf4efe6);
    std::string captions[16];

    void Build() {
        list.Clear();
        if (backdrop) list.Add(Box(1, 0, 0, 1080, 1920, backdropColor));
        if (under) list.Add(Box(2, 0, 1350, 300, 300, ui::Color::Hex(0x3d7ad6)));  // across the clip's top
        DrawItem clip = Box(10, 60, 300, 960, 1200, ui::Color::White());
        clip.kind = DrawItem::Kind::PushClip;
        list.Add(clip);
        for (int k = first; k <= last; ++k) {
            const double y = 1500 - (k + 1) * 330 + scroll;
            DrawItem cell = Box(100 + k, 90, y, 420, 300,
                                k == recoloured ? ui::Color::Hex(0xff8080) : ui::Color::Hex(0xc8c8c8, 0.5f));
            cell.texture = &star;
            list.Add(cell);
            captions[k] = "第" + std::to_string(k + 1) + "天";
            DrawItem caption = Box(200 + k, 540, y, 420, 300, ui::Color::Hex(0x2b2d42));
            caption.kind = DrawItem::Kind::Text;
            caption.text = captions[k];
            caption.style = TextStyle{.font = "Default", .size = 60};
            list.Add(caption);
        }
        DrawItem pop;
        pop.kind = DrawItem::Kind::PopClip;
        pop.id = 10;
        list.Add(pop);
        if (over)
            list.Add(
                Box(3, 900, 1400, 180, 180, ui::Color::Hex(0xe84a5f, 0.8f)));  // across the clip's corner
    }
};

TEST(Renderer, AListThatSlidesByWholePixelsIsMovedAndMatchesAFullRedraw) {
    struct Case {
        const char* what;
        void (*setUp)(ListScene&);
        void (*change)(ListScene&);
        bool moved;  // the frame is moved as pixels rather than painted
    };
    const auto none = [](ListScene&) {};
    const Case cases[] = {
        {"slides up by ten pixels", none, [](ListScene& s) { s.scroll += 30; }, true},
        {"slides down while a row changes colour", none,
         [](ListScene& s) {
             s.scroll -= 60;
             s.recoloured = 2;
         },
         true},
        {"slides while a row leaves and a new one comes", none,
         [](ListScene& s) {
             s.scroll += 330;
             s.first = 1;
             s.last = 7;
         },
         true},
        {"slides under a badge across its corner", [](ListScene& s) { s.over = true; },
         [](ListScene& s) { s.scroll += 30; }, true},
        {"slides over a box that lies between the backdrop and the clip",
         [](ListScene& s) { s.under = true; }, [](ListScene& s) { s.scroll += 30; }, true},
        {"slides with the badge going away", [](ListScene& s) { s.over = true; },
         [](ListScene& s) {
             s.scroll += 30;
             s.over = false;
         },
         true},
        {"slides on the bare background", [](ListScene& s) { s.backdrop = false; },
         [](ListScene& s) { s.scroll += 30; }, true},
        {"slides by a third of a pixel", none, [](ListScene& s) { s.scroll += 1; }, false},
        {"slides while the backdrop changes colour", none,
         [](ListScene& s) {
             s.scroll += 30;
             s.backdropColor = ui::Color::Hex(0xffffff);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ListScene scene;
        c.setUp(scene);
        scene.Build();
        Renderer stepped(Fonts(), W, H);
        ASSERT_TRUE(stepped.Render(scene.list));
        c.change(scene);
        scene.Build();
        ASSERT_TRUE(stepped.Render(scene.list));
        if (c.moved) {
            EXPECT_GT(stepped.Stats().pixelsScrolled, 0);
            EXPECT_LT(stepped.Stats().pixelsDamaged, 320 * 400 / 2)
                << "a moved list paints a strip, not its window";
        } else {
            EXPECT_EQ(stepped.Stats().pixelsScrolled, 0);
        }
        Renderer fresh(Fonts(), W, H);
        ASSERT_TRUE(fresh.Render(scene.list));
        EXPECT_TRUE(SameFrame(stepped.Frame(), fresh.Frame(), 0));
    }
}

// What lies at the bottom of a damaged rectangle is written into the frame without Cairo; its
// bytes must be those Cairo's own fill of the colour would give, rounding and premultiplying alike.
TEST(Renderer, TheBottomColourOfARectangleIsTheBytesCairoFillsItWith) {
    const ui::Color colors[] = {{0.3f, 0.55f, 0.71f, 1},
                                {1.0f / 3, 0.999f, 0.001f, 1},
                                {0.2f, 0.4f, 0.6f, 0.5f},
                                {1.5f, -0.2f, 0.5f, 1}};
    for (const ui::Color& color : colors) {
        for (const bool background : {false, true}) {
            cairo_surface_t* want = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
            cairo_t* cr = cairo_create(want);
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
            cairo_set_source_rgba(cr, 0, 0, 0, 1);  // the renderer's background unless set
            cairo_paint(cr);
            cairo_set_operator(cr, background ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
            cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
            cairo_rectangle(cr, 0, 0, W, H);
            cairo_fill(cr);
            cairo_destroy(cr);

            Renderer renderer(Fonts(), W, H);
            DrawList list;
            if (background) {
                renderer.SetBackground(color);
            } else {
                list.Add(Box(1, 0, 0, 1080, 1920, color));
            }
            renderer.Render(list);
            // A box that is not opaque covers nothing: Cairo paints it over the black background.
            EXPECT_TRUE(SameFrame(renderer.Frame(), want, 0))
                << (background ? "background " : "box ") << color.r << " " << color.g << " " << color.b << " "
                << color.a;
            cairo_surface_destroy(want);
        }
    }
}

TEST(Renderer, CaptureCopiesTheFrameIntoANewTexture) {
    Renderer renderer(Fonts(), W, H);
    DrawList list;
    list.Add(Box(1, 0, 0, 1080, 1920, ui::Color::Hex(0x102030)));
    ASSERT_TRUE(renderer.Render(list));
    Texture first = renderer.Capture();
    ASSERT_TRUE(first.IsValid());
    EXPECT_EQ(first.Width(), W);
    EXPECT_EQ(first.Height(), H);
    EXPECT_EQ(first.MutablePixels()[0], 0xff102030u);

    list.Clear();
    list.Add(Box(1, 0, 0, 1080, 1920, ui::Color::Hex(0xffffff)));
    ASSERT_TRUE(renderer.Render(list));
    EXPECT_EQ(first.MutablePixels()[0], 0xff102030u) << "a capture keeps what the screen showed";
    EXPECT_NE(renderer.Capture().Id(), first.Id());
}

}  // namespace
}  // namespace engine::render
