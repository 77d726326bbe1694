// A page-curl book on a headless 1080x1920 screen (scale factor 1): the worked example's 1000x800
// panel in the middle of a canvas, and the helpers the book and page-turn tests share.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/canvas.h"
#include "game/presentation/book_infinity.h"
#include "game/presentation/stage_book.h"
#include "game/presentation/stage_flip.h"
#include "tests/engine/ui/ui_fixture.h"

namespace game::presentation::testing {

struct BookTest : engine::ui::testing::UiTest {
    BookInfinity* book = nullptr;
    int flips = 0;
    engine::rx::Subscription flipped;

    BookInfinity& MakeBook() {
        engine::SceneObject& root = MakeCanvas("BookCanvas");
        book = &CreateBook(root, *root.GetComponent<engine::ui::Canvas>(), {});
        book->interactable =
            false;  // the pointer sits at the screen's corner: no pull unless a test wants it
        flipped = book->OnFlip().Subscribe([this](engine::rx::Unit) { ++flips; });
        engine->Step();  // the book sets itself up at start
        return *book;
    }

    engine::ui::UiRect& RectOf(const engine::Handle<engine::ui::Image>& image) { return image.Get()->Rect(); }
    engine::ui::UiRect& RectOf(const engine::Handle<BookPage>& page) { return *page.Get()->Page.Get(); }
    const engine::SceneObject* ParentOf(const engine::Handle<BookPage>& page) {
        return page.Get()->Owner().Parent();
    }
    const engine::SceneObject* Panel() { return &book->BookPanel.Get()->Owner(); }

    // The panel point where a rectangle's pivot sits.
    engine::ui::Vec3 PanelPointOf(const engine::ui::UiRect& rect) {
        return book->BookPanel.Get()->InverseTransformPoint(rect.Position());
    }
};

inline void ExpectNear(engine::ui::Vec3 actual, engine::ui::Vec3 expected, float tolerance = 0.01f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Angles compared on the circle: -180 and 180 are the same rotation.
inline void ExpectAngle(float actual, float expected, float tolerance = 0.01f) {
    float d = std::fmod(actual - expected, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    EXPECT_NEAR(d, 0.0f, tolerance) << actual << " vs " << expected;
}

}  // namespace game::presentation::testing
