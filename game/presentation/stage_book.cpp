#include "game/presentation/stage_book.h"

#include <algorithm>
#include <memory>

#include "engine/core/engine.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/clip_rect.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"
#include "game/common/ui_parts.h"
#include "game/presentation/book_infinity.h"
#include "game/presentation/book_page.h"

namespace game::presentation {

namespace {

using engine::ui::Color;
using engine::ui::UiRect;
using engine::ui::Vec2;

constexpr Color PAPER = Color::Hex(0xEAE4D8);  // the back of the turned page, a shade under the screen's

BookPage& MakePage(engine::SceneObject& panel, const char* name, Vec2 anchorMin, Vec2 anchorMax,
                   Color color) {
    UiRect& rect = common::Span(panel, name, anchorMin, anchorMax, {0, 0});
    auto& image = common::ImageIn(rect, color);
    auto& page = rect.Owner().AddComponent<BookPage>();
    page.Page = engine::Handle<UiRect>(rect);
    page.Image = engine::Handle<engine::ui::Image>(image);
    return page;
}

engine::ui::Image& MakeClip(engine::SceneObject& panel, const char* name) {
    UiRect& rect = common::Span(panel, name, {0.5f, 0.5f}, {0.5f, 0.5f});
    auto& image = common::ImageIn(rect, Color::Clear());
    rect.Owner().AddComponent<engine::ui::ClipRect>();
    return image;
}

// The shadow's rectangle is the book's to size and place; what it paints is a crease along its
// fold edge: a few overlapping strips of translucent black, darkest at the fold. Under the rotated
// clip each paint costs by its bounding box, and a sampled texture far more than a flat fill, so
// the shading is two flat strips rather than a gradient picture.
engine::ui::Image& MakeShadow(engine::SceneObject& panel, const char* name, bool rightToLeft) {
    UiRect& rect = common::Span(panel, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {rightToLeft ? 1.0f : 0.0f, 0.35f});
    engine::SceneObject& object = rect.Owner();
    auto& image = common::ImageIn(rect, Color::Clear());
    struct Strip {
        float width;  // of the page's width, from the fold edge
        float alpha;
    };
    for (const Strip strip : {Strip{0.08f, 0.12f}, Strip{0.03f, 0.16f}}) {
        const Vec2 min{rightToLeft ? 1 - strip.width : 0.0f, 0}, max{rightToLeft ? 1.0f : strip.width, 1};
        common::ImageIn(common::Span(object, "Crease", min, max), Color::Black().WithAlpha(strip.alpha));
    }
    object.SetActive(false);
    return image;
}

}  // namespace

BookInfinity& CreateBook(engine::SceneObject& parent, engine::ui::Canvas& canvas,
                         const BookPanelLayout& layout) {
    UiRect& panel = common::Span(parent, "BookPanel", layout.anchorMin, layout.anchorMax);
    engine::SceneObject& panelObject = panel.Owner();
    panel.SetSizeDelta(layout.sizeDelta);
    panel.SetAnchoredPosition(layout.anchoredPosition);

    // Sibling order is draw order: the revealed pages first, the clipping rectangles above them.
    BookPage& leftNext = MakePage(panelObject, "LeftNext", {0, 0}, {0.5f, 1}, Color::Clear());
    BookPage& rightNext = MakePage(panelObject, "RightNext", {0.5f, 0}, {1, 1}, Color::Clear());
    engine::ui::Image& nextPageClip = MakeClip(panelObject, "NextPageClip");
    engine::ui::Image& clippingPlane = MakeClip(panelObject, "ClippingPlane");
    BookPage& left = MakePage(panelObject, "Left", {0.5f, 0}, {1, 1}, Color::White());
    BookPage& right = MakePage(panelObject, "Right", {0.5f, 0}, {1, 1}, PAPER);
    engine::ui::Image& shadow = MakeShadow(panelObject, "Shadow", true);
    engine::ui::Image& shadowLtr = MakeShadow(panelObject, "ShadowLTR", false);

    auto& book = parent.AddComponent<BookInfinity>();
    book.canvas = engine::Handle<engine::ui::Canvas>(canvas);
    book.BookPanel = engine::Handle<UiRect>(panel);
    book.ClippingPlane = engine::Handle<engine::ui::Image>(clippingPlane);
    book.NextPageClip = engine::Handle<engine::ui::Image>(nextPageClip);
    book.Shadow = engine::Handle<engine::ui::Image>(shadow);
    book.ShadowLTR = engine::Handle<engine::ui::Image>(shadowLtr);
    book.Left = engine::Handle<BookPage>(left);
    book.LeftNext = engine::Handle<BookPage>(leftNext);
    book.Right = engine::Handle<BookPage>(right);
    book.RightNext = engine::Handle<BookPage>(rightNext);
    return book;
}

StageFlip& CreateStageBook(engine::Scene& scene, const StageBookDef& def) {
    engine::SceneObject& root = scene.CreateObject("PageCurlCanvas");
    auto& canvas = root.AddComponent<engine::ui::Canvas>();
    canvas.sortingOrder = def.sortingOrder;
    // The screen below the fixed top band, clipping everything of the book.
    UiRect& areaRect = common::Span(root, "PageArea", {0, 0}, {1, 1}, {0.5f, 0});
    engine::SceneObject& area = areaRect.Owner();
    areaRect.SetSizeDelta({0, -def.fixedTopHeight});
    area.AddComponent<engine::ui::ClipRect>();
    // Twice the screen's width with the spine down its left edge, the whole screen's height (up into
    // the band, where it is clipped): the right page is the screen, and the capture lines up with it.
    BookInfinity& book = CreateBook(area, canvas,
                                    {.anchorMin = {-1, 0},
                                     .anchorMax = {1, 1},
                                     .sizeDelta = {0, def.fixedTopHeight},
                                     .anchoredPosition = {0, def.fixedTopHeight / 2}});
    book.interactable = def.interactable;

    // Last child, so above the pages: a clear rectangle over the whole screen that is a raycast target.
    UiRect& shieldRect = common::Span(root, "InputShield", {0, 0}, {1, 1});
    common::ImageIn(shieldRect, Color::Clear(), nullptr, true);
    engine::SceneObject& shield = shieldRect.Owner();
    shield.SetActive(false);

    auto& flip = root.AddComponent<StageFlip>();
    flip.InputShield = engine::Handle<engine::SceneObject>(shield);
    flip.ControledBook = engine::Handle<BookInfinity>(book);
    flip.PageFlipTime = def.pageFlipTime;
    flip.AnimationFramesCount = def.animationFramesCount;
    return flip;
}

}  // namespace game::presentation
