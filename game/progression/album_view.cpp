// Layout on the 1080x1920 canvas (origin lower left), album open:
//   1700-1880  title (middle) and close button (right)
//   80-1640    the grid's window, 960 wide: cells of 290 x 290, 30 apart, three to a row; a cleared
//              day shows its solved picture in the cell's frame and a check mark, a locked one the
//              lock over the dimmed cell with its title in white
#include "game/progression/album_view.h"

#include <memory>
#include <string>

#include "engine/core/scene.h"
#include "engine/ui/clip_rect.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/image.h"
#include "game/common/palette.h"
#include "game/common/ui_parts.h"
#include "game/settings/global_config.h"

namespace game::progression {

namespace ui = engine::ui;
using engine::SceneObject;
using namespace game::common;

namespace {

constexpr float CELL = 290.0f;
constexpr float GAP = 30.0f;

}  // namespace

AlbumPictures LoadAlbumPictures() {
    return {Picture("settings/album/cell"), Picture("settings/album/lock"), Picture("settings/album/check"),
            Picture("settings/album/open"), Picture("settings/album/close")};
}

SceneObject& CreateAlbumCell(SceneObject& parent, const AlbumPictures& pictures) {
    ui::UiRect& rect = Box(parent, "GridItem", 0, 0, CELL, CELL);
    rect.SetPivot({0.5f, 0.5f});
    ButtonIn(rect, ui::Color::White(), pictures.cell);
    auto& cell = rect.Owner().AddComponent<GridItem>();
    // The day's solved picture over the cell picture's plain frame, (30,112)-(260,262) of 290.
    ui::UiRect& picture = Span(rect.Owner(), "Picture", {30 / CELL, 112 / CELL}, {260 / CELL, 262 / CELL});
    cell._picture = engine::Handle<ui::Image>(ImageIn(picture, ui::Color::White(), nullptr, false));
    picture.Owner().SetActive(false);
    // The lock dims the whole cell; the title lies over it, so that a locked day's stays readable.
    ui::UiRect& lock = Span(rect.Owner(), "Lock", {0, 0}, {1, 1});
    ImageIn(lock, pictures.lock ? ui::Color::White() : palette::INK.WithAlpha(0.55f), pictures.lock, false);
    lock.Owner().SetActive(false);
    cell._lock = engine::Handle<SceneObject>(lock.Owner());
    ui::UiRect& title = Span(rect.Owner(), "Title", {0.0f, 0.02f}, {1.0f, 0.36f});
    cell._title = engine::Handle<ui::TextLabel>(LabelIn(title, "", 54, cell.titleColor));
    ui::UiRect& check = Span(rect.Owner(), "Check", {0.74f, 0.74f}, {0.96f, 0.96f});
    ImageIn(check, ui::Color::White(), pictures.check, false);
    check.Owner().SetActive(false);
    cell._check = engine::Handle<SceneObject>(check.Owner());
    return rect.Owner();
}

StageListManager& BuildAlbum(SceneObject& root, const AlbumViewDef& def) {
    // Loaded once per album and shared by every cell the grid makes.
    auto shared = std::make_shared<const AlbumPictures>(LoadAlbumPictures());
    const AlbumPictures& pictures = *shared;
    const auto& ALBUM = game::settings::LocalizationText::ALBUM::CN;

    // The button on the stage screen.
    ui::UiRect& openRect = Box(root, "StageListOpenBtn", 0, 0, 140, 140);
    openRect.SetPivot({0.5f, 0.5f});
    openRect.SetAnchoredPosition(def.openButtonCenter);
    ui::Button& open = ButtonIn(openRect, pictures.open ? ui::Color::White() : palette::BLUE, pictures.open);
    ui::UiRect& openLabel = Box(openRect.Owner(), "Text", 0, -46, 140, 44);
    LabelIn(openLabel, ALBUM(), 34);

    // The backdrop takes every tap that misses the grid, so nothing under the album reacts.
    ui::UiRect& bg = Box(root, "StageBg", 0, 0, 1080, 1920);
    ImageIn(bg, palette::CREAM, nullptr, true);
    ui::UiRect& title = Box(bg.Owner(), "Title", 240, 1720, 600, 130);
    LabelIn(title, ALBUM(), 76);
    ui::UiRect& closeRect = Box(bg.Owner(), "StageListCloseBtn", 0, 0, 120, 120);
    closeRect.SetPivot({0.5f, 0.5f});
    closeRect.SetAnchoredPosition({980, 1785});
    ui::Button& close =
        ButtonIn(closeRect, pictures.close ? ui::Color::White() : palette::RED, pictures.close);

    // The grid: a clipped window with the content hanging from its top edge.
    SceneObject& view = root.GetScene().CreateObject("StageList", &root);
    view.SetActive(false);  // built whole before it wakes, so Init sees its content and template
    ui::UiRect& viewRect = view.AddComponent<ui::UiRect>();
    viewRect.SetAnchors({0, 0}, {0, 0});
    viewRect.SetPivot({0, 0});
    viewRect.SetSizeDelta({960, 1560});
    viewRect.SetAnchoredPosition({60, 80});
    ImageIn(viewRect, ui::Color::Clear(), nullptr, true);
    view.AddComponent<ui::ClipRect>();
    ui::UiRect& content = Rect(view, "Content");
    content.SetAnchors({0, 1}, {0, 1});
    content.SetPivot({0, 1});
    content.SetSizeDelta({960, 0});
    content.SetAnchoredPosition({0, 0});
    auto& grid = content.Owner().AddComponent<ui::GridLayout>();
    grid.cellSize = {CELL, CELL};
    grid.spacing = {GAP, GAP};
    grid.paddingBottom = GAP;  // so n rows are n row heights tall, as the list counts them
    grid.childAlignment = {0.5f, 0.0f};
    grid.fitHeight = true;
    SceneObject& templ = CreateAlbumCell(content.Owner(), pictures);
    templ.AddComponent<ItemTemplate>().create = [shared](SceneObject& parent) -> SceneObject& {
        return CreateAlbumCell(parent, *shared);
    };
    auto& scroll = view.AddComponent<InfiniteVerticalGridScroll>();
    scroll.content = engine::Handle<ui::UiRect>(content);
    scroll.horizontal = false;
    scroll.initOnAwake = true;

    bg.Owner().SetActive(false);

    SceneObject& managerObject = root.GetScene().CreateObject("StageListManager", &root);
    auto& thumbnails = managerObject.AddComponent<AlbumThumbnails>();
    thumbnails.size = {230, 150};
    auto& manager = managerObject.AddComponent<StageListManager>();
    manager._thumbnails = engine::Handle<AlbumThumbnails>(thumbnails);
    manager._stageList = engine::Handle<InfiniteVerticalGridScroll>(scroll);
    manager._stageBg = engine::Handle<SceneObject>(bg.Owner());
    manager._stageListOpenBtn = engine::Handle<ui::Button>(open);
    manager._stageListCloseBtn = engine::Handle<ui::Button>(close);
    return manager;
}

}  // namespace game::progression
