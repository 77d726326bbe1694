// The stage scene's page-curl book: a canvas above the game's with a spread twice the screen's
// width whose spine runs down the left edge of the screen, so the right page is the screen itself
// (the capture lines up with what was shown) and the left page lies off screen. The pages beneath
// are transparent: what shows under the turning page is the live scene, the next stage. A fixed top
// band (StageBookDef::fixedTopHeight) is never covered.
#pragma once

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/vector.h"
#include "game/presentation/book_infinity.h"
#include "game/presentation/stage_flip.h"

namespace game::presentation {

struct StageBookDef {
    int sortingOrder = 900;     // above the game's canvases, below nothing that matters
    bool interactable = false;  // a scripted turn that the pointer must not pull about
    float pageFlipTime = 1;     // seconds along the arc
    int animationFramesCount = 40;
    // Canvas units along the top of the screen that the turning page leaves alone: a top bar there
    // shows the live screen (the next level's) all through the turn. The page is clipped below it.
    float fixedTopHeight = 0;
};

// Builds the book under a new root canvas of `scene` and returns its driver.
StageFlip& CreateStageBook(engine::Scene& scene, const StageBookDef& def = {});

// Where a book's panel sits in its parent's rectangle; its pivot is the middle of the spread.
struct BookPanelLayout {
    engine::ui::Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
    engine::ui::Vec2 sizeDelta{1000, 800};
    engine::ui::Vec2 anchoredPosition{0, 0};
};

// The book's objects (panel, four pages stretched over the halves of the spread, clipping
// rectangles, shadows) under `parent`, which lies under `canvas`. Transparent pages beneath.
BookInfinity& CreateBook(engine::SceneObject& parent, engine::ui::Canvas& canvas,
                         const BookPanelLayout& layout);

}  // namespace game::presentation
