// Building the reward screens. Layout on the 1080x1920 canvas (origin lower left):
//   1650-1705  the gift bar, between the top bar and the card
//   190-320    the collection button (left) and the room button (right) beside Next
//   panels     full-screen, dimmed behind, hidden until opened
// The skin collection is one scroll view of pages, three columns by two rows a page; slots
// beyond the catalogue stay hidden, so the catalogue can grow up to the slots built here.
#include "game/progression/reward_screens.h"

#include <memory>
#include <string>

#include "engine/assets/resources.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/service.h"
#include "engine/render/animator.h"
#include "engine/render/particle_system.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/clip_rect.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/outline.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_rect.h"
#include "game/common/palette.h"
#include "game/common/ui_parts.h"
#include "game/common/ui_pictures.h"
#include "game/progression/collection_genre.h"
#include "game/progression/collection_manager.h"
#include "game/progression/collection_page.h"
#include "game/progression/collection_skin_selected.h"
#include "game/progression/collection_skin_unlocked_list.h"
#include "game/progression/reward_catalogue.h"

namespace game::progression {

namespace {

namespace ui = engine::ui;
namespace render = engine::render;
using engine::Handle;
using engine::SceneObject;

using namespace game::common;

// Two pages of six make twelve slots, the most skins the collection can show. BuildCollection
// numbers the slots from both constants, so a change here needs no other change to the numbering.
constexpr int PAGE_COUNT = 2;
constexpr int SLOTS_PER_PAGE = 6;
// Also the upper limit for the remote cycle length, since PresentProgress clamps SkinProgressCount
// to the number of images built here.
constexpr int GIFT_BAR_PARTS = 10;  // nine segments and the gift: the longest cycle the bar shows

constexpr std::string_view PANEL_CARD =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="240" height="240"><rect x="3" y="3" width="234" height="234" rx="40" fill="#ffffff" stroke="#e4dccd" stroke-width="6"/></svg>)svg";
constexpr std::string_view ROUNDED =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="200"><rect x="6" y="6" width="188" height="188" rx="34" fill="#ffffff"/></svg>)svg";
// Drawn in white so that one shape serves several buttons: it is tinted purple for the collection,
// gold for the room, and red for the close buttons and the badge.
constexpr std::string_view DISC =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100"><circle cx="50" cy="50" r="48" fill="#ffffff"/></svg>)svg";
constexpr std::string_view LOCK =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100"><path d="M30 46 V32 a20 20 0 0 1 40 0 V46" fill="none" stroke="#ffffff" stroke-width="10"/><rect x="18" y="44" width="64" height="48" rx="10" fill="#ffffff"/><circle cx="50" cy="66" r="7" fill="#4a4e69"/></svg>)svg";
constexpr std::string_view PLAY =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100"><circle cx="50" cy="50" r="46" fill="#ffffff"/><polygon points="40,30 72,50 40,70" fill="#3ddc97"/></svg>)svg";
constexpr std::string_view HOUSE =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100"><polygon points="50,14 90,48 80,48 80,86 20,86 20,48 10,48" fill="#ffffff"/><rect x="42" y="60" width="16" height="26" fill="#f6c343"/></svg>)svg";

// A full-screen panel: an input-blocking dim and a white card.
SceneObject& Panel(SceneObject& screen, const std::string& name, ui::Rect card, SceneObject** cardObject) {
    ui::UiRect& root = Box(screen, name, 0, 0, 1080, 1920);
    root.Owner().SetName(name);
    ImageIn(root, palette::DIM, nullptr, true);
    ui::UiRect& c = Box(root.Owner(), "Card", card.x, card.y, card.width, card.height);
    // The two objects have different jobs: callers put their content on the card, handed out
    // through cardObject, but hide and raise the returned root, which carries the dim along with
    // the card.
    ImageIn(c, ui::Color::White(), Svg(PANEL_CARD, "progression/card"));
    *cardObject = &c.Owner();
    return root.Owner();
}

std::shared_ptr<const render::AnimatorController> PulseController(const std::string& state,
                                                                  const char* speedParameter, float amount,
                                                                  float length) {
    // A controller with a single looping state that swells and shrinks the object. Given a speed
    // parameter, playback follows that float, whose default of 0 holds the pulse still until
    // someone sets it. With a null name no parameter exists and the pulse runs at its plain speed
    // of 1.
    auto c = std::make_shared<render::AnimatorController>();
    if (speedParameter)
        c->parameters.push_back(
            {.name = speedParameter, .type = render::ParameterType::Float, .defaultValue = 0});
    render::AnimationClip clip{.name = state, .length = length, .loop = true, .curves = {}};
    // Both axes get the same keys, so the shape keeps its proportions. The first and last keys are
    // both 1, which lets the loop join without a jump. For amount 0.12 and length 0.8 the scale
    // peaks at 1.12 after 0.4.
    for (auto p : {render::AnimatedProperty::ScaleX, render::AnimatedProperty::ScaleY})
        clip.curves.push_back({.property = p, .keys = {{0, 1}, {length / 2, 1 + amount}, {length, 1}}});
    c->states.push_back(
        {.name = state, .clip = clip, .speed = 1, .speedParameter = speedParameter ? speedParameter : ""});
    return c;
}

render::ParticleDef Confetti() {
    render::ParticleDef d;
    d.maxParticles = 90;
    // Has to stay within maxParticles: 80 pieces fit under the cap of 90, so raise both together.
    d.burst = 80;
    d.duration = 0.1f;
    d.speedMin = 500;
    d.speedMax = 1100;
    d.lifetimeMin = 0.8f;
    d.lifetimeMax = 1.4f;
    d.sizeStart = 22;
    d.sizeEnd = 10;
    d.shape = render::ParticleShape::Square;
    d.colors = {palette::RED, palette::YELLOW, palette::BLUE, palette::GREEN};
    d.seed = 31;
    return d;
}

// Returns an empty path when there is no resource service or the file cannot be resolved. Opening
// an empty path fails in the catalogue's reader, so both cases end as a load error that
// BuildRewardScreens logs.
std::filesystem::path ContentFile(const char* relative) {
    auto* resources = engine::Service<engine::assets::Resources>::TryGet();
    if (!resources) return {};
    auto file = resources->ResolveFile(relative);
    return file ? file.value() : std::filesystem::path();
}

// ---- the gift bar -------------------------------------------------------------------------------

PresentProgress& BuildGiftBar(SceneObject& screen) {
    ui::UiRect& bar = Box(screen, "PresentProgress", 0, 1645, 1080, 66);
    auto& progress = bar.Owner().AddComponent<PresentProgress>();
    // One row of equal cells, centred: a short first cycle sits in the middle like a long one.
    auto& row = bar.Owner().AddComponent<ui::GridLayout>();
    // Ten cells of 62 with nine gaps of 6 take 674 of the 1080 units; a first cycle of three takes
    // 198. A wider cell or a longer bar must still fit that width.
    row.cellSize = {62, 66};
    row.spacing = {6, 0};
    row.constraint = ui::GridLayout::Constraint::FixedRowCount;
    row.constraintCount = 1;
    row.startAxis = ui::GridLayout::Axis::Horizontal;
    row.childAlignment = {0.5f, 0.5f};
    const auto segment = Picture("skins/segment");
    const auto gift = Picture("skins/gift_box");
    // One controller is shared by all segments, while each has its own Animator and so its own
    // speed. The parameter has to be called "Speed", the name PresentProgress sets.
    auto segmentPulse = PulseController("Pulse", "Speed", 0.12f, 0.8f);
    for (int i = 0; i < GIFT_BAR_PARTS; ++i) {
        // The gift must be the last entry, because PresentProgress closes every cycle, however
        // short, with the last image of its list.
        const bool isGift = i == GIFT_BAR_PARTS - 1;
        ui::UiRect& r = Box(bar.Owner(), isGift ? "Gift" : engine::Format("Part{}", i), 0, 0, 62, 66);
        ui::Image& image = ImageIn(r, ui::Color::White(), isGift ? gift : segment);
        image.SetPreserveAspect(true);
        // The animator goes on the same object as the image: PrepareAnimators finds it through the
        // image's owner.
        r.Owner().AddComponent<render::Animator>(segmentPulse);
        progress._progressParts.emplace_back(image);
    }
    return progress;
}

// ---- the skin offer -----------------------------------------------------------------------------

SkinGetPanel& BuildSkinGetPanel(SceneObject& screen) {
    SceneObject* card = nullptr;
    // The card leaves 110 units on either side of the 1080 canvas. Positions below are relative to
    // the card, so x = 430, half its width, is the centre.
    SceneObject& root = Panel(screen, "SkinGetPanel", {110, 480, 860, 1060}, &card);
    auto& panel = root.AddComponent<SkinGetPanel>();
    LabelIn(Box(*card, "Title", 0, 900, 860, 120), "恭喜获得新画笔！", 64, palette::INK, "Bold");
    ui::UiRect& skin = CenteredBox(*card, "SkinImage", 430, 600, 480, 480);
    ui::Image& skinImage = ImageIn(skin, ui::Color::White());
    skinImage.SetPreserveAspect(true);
    panel._skinImage = Handle<ui::Image>(skinImage);
    ui::UiRect& get = CenteredBox(*card, "GetBtn", 430, 250, 620, 150);
    panel._getBtn =
        Handle<ui::Button>(ButtonIn(get, palette::GREEN, Svg(pictures::PILL, "progression/pill")));
    // Positions here are relative to the button. The icon covers 25 to 115 across and the label
    // starts at 120, so the two do not overlap.
    ImageIn(CenteredBox(get.Owner(), "Play", 70, 75, 90, 90), ui::Color::White(),
            Svg(PLAY, "progression/play"));
    LabelIn(Box(get.Owner(), "Text", 120, 0, 480, 150), "看视频免费获得", 52, ui::Color::White(), "Bold");
    ui::UiRect& cancel = CenteredBox(*card, "CancelBtn", 430, 90, 320, 90);
    // The clear colour leaves just the words visible, while the button itself keeps the full 320
    // by 90 box.
    panel._cancelBtn = Handle<ui::Button>(ButtonIn(cancel, ui::Color::Clear()));
    LabelIn(Box(cancel.Owner(), "Text", 0, 0, 320, 90), "不用了", 44, ui::Color::Hex(0x8d99ae));
    // The offer is built in full and then hidden; the returned component still gives access to the
    // root through its owner.
    root.SetActive(false);
    return panel;
}

// ---- the skin collection ------------------------------------------------------------------------

CollectionItem& BuildSlot(SceneObject& page, int index, const std::shared_ptr<render::Texture>& lockPicture,
                          const std::shared_ptr<render::Texture>& pill) {
    // The index runs through all pages, so it gives each slot its own name and its own negative
    // id: slot 0 starts with -1, slot 11 with -12.
    ui::UiRect& slot = Box(page, engine::Format("Slot{}", index), 0, 0, 260, 260);
    auto& item = slot.Owner().AddComponent<CollectionItem>();
    // Spare slots carry ids no skin has, so the unlock map never shows them.
    item.ItemId = -1 - index;
    ui::UiRect& face = Box(slot.Owner(), "Button", 0, 0, 260, 260);
    ui::Button& button = ButtonIn(face, ui::Color::White());
    auto& outline = face.Owner().AddComponent<ui::Outline>();
    outline.effectColor = palette::GOLD;
    outline.effectDistance = {8, -8};
    outline.useGraphicAlpha = false;
    // Starts switched off; the handle kept in item.outline is what lets it be turned on later.
    outline.SetEnabled(false);
    // Added after the face, so it lies over it, and its backing image blocks input, which keeps
    // presses from reaching the face while the lock is shown.
    ui::UiRect& lock = Box(slot.Owner(), "LockSurface", 0, 0, 260, 260);
    ImageIn(lock, palette::INK.WithAlpha(0.55f), Svg(ROUNDED, "progression/rounded"), true);
    ImageIn(CenteredBox(lock.Owner(), "Lock", 130, 160, 90, 90), ui::Color::White(), lockPicture);
    // A child of the lock surface, so hiding that one object removes the dim, the padlock and this
    // button together.
    ui::UiRect& ad = CenteredBox(lock.Owner(), "AdButton", 130, 55, 200, 70);
    ui::Button& adButton = ButtonIn(ad, palette::GREEN, pill);
    LabelIn(Box(ad.Owner(), "Text", 0, 0, 200, 70), "▶ 解锁", 36, ui::Color::White(), "Bold");
    item.Button = Handle<ui::Button>(button);
    item.outline = Handle<ui::Outline>(outline);
    item._lockSurface = lock.Owner().GetHandle();
    item.AdButton = Handle<ui::Button>(adButton);
    return item;
}

// Builds the button that opens the collection, the panel with its pages, and the components that
// run them. The skin registry is only linked here, not filled. The picture on the button is
// returned through buttonImage, so that the caller can hand it to the registry.
CollectionList& BuildCollection(SceneObject& screen, SkinImageSetter& skins, ui::Image*& buttonImage) {
    ui::UiRect& open = CenteredBox(screen, "CollectionOpenBtn", 980, 250, 130, 130);
    ui::Button& openButton = ButtonIn(open, palette::PURPLE, Svg(DISC, "progression/disc"));
    ui::UiRect& icon = CenteredBox(open.Owner(), "Icon", 65, 68, 96, 96);
    buttonImage = &ImageIn(icon, ui::Color::White());
    // The negative y puts the caption below the disc, outside the button's box, and x from -10 to
    // 140 centres it on the button's middle at 65.
    LabelIn(Box(open.Owner(), "Text", -10, -46, 150, 44), "画笔", 34, palette::INK);

    SceneObject* card = nullptr;
    SceneObject& root = Panel(screen, "CollectionPanel", {40, 280, 1000, 1440}, &card);
    LabelIn(Box(*card, "Title", 0, 1300, 1000, 120), "画笔收藏", 68, palette::INK, "Bold");
    // On the button, which stays active, so that it hooks the buttons when the scene starts.
    auto& list = open.Owner().AddComponent<CollectionList>();
    // These two share the button's object with the list, so hiding the panel does not deactivate
    // them.
    open.Owner().AddComponent<CollectionSkinSelected>();
    open.Owner().AddComponent<CollectionSkinUnlockedList>();

    ui::UiRect& view = Box(*card, "ScrollView", 50, 60, 900, 1220);
    // Invisible, but it takes input over the whole view, including the gaps between slots.
    ImageIn(view, ui::Color::Clear(), nullptr, true);
    view.Owner().AddComponent<ui::ClipRect>();
    auto& scroll = view.Owner().AddComponent<ui::ScrollView>();
    scroll.horizontal = false;
    scroll.movementType = ui::ScrollView::Movement::Elastic;
    ui::UiRect& content = Box(view.Owner(), "Content", 0, 0, 900, 1220);
    // Anchored and pivoted at the top left, so that the content hangs from the top of the view and
    // grows downwards when the grid changes its height.
    content.SetAnchors({0, 1}, {0, 1});
    content.SetPivot({0, 1});
    content.SetAnchoredPosition({0, 0});
    auto& pages = content.Owner().AddComponent<ui::GridLayout>();
    pages.cellSize = {900, 640};
    pages.spacing = {0, 40};
    pages.constraint = ui::GridLayout::Constraint::FixedColumnCount;
    pages.constraintCount = 1;
    // The grid sets the content height from the pages: two of 640 and a gap of 40 make 1320, which
    // is 100 more than the view and gives the scroll its travel.
    pages.fitHeight = true;
    scroll.content = Handle<ui::UiRect>(content);

    auto& genre = content.Owner().AddComponent<CollectionGenre>();
    genre.SkinImageSetter = Handle<SkinImageSetter>(skins);
    // Rendered once and shared by all twelve slots.
    const auto lockPicture = Svg(LOCK, "progression/lock");
    const auto pill = Svg(pictures::PILL, "progression/pill");
    for (int p = 0; p < PAGE_COUNT; ++p) {
        ui::UiRect& pageRect = Box(content.Owner(), engine::Format("Page{}", p), 0, 0, 900, 640);
        auto& page = pageRect.Owner().AddComponent<CollectionPage>();
        // Three columns of 260 and two gaps of 60 fill the 900 width exactly. Two rows, their gap
        // and the top padding take 610 of the 640 height, so a larger slot needs a larger page.
        ui::UiRect& grid = Box(pageRect.Owner(), "Grid", 0, 0, 900, 640);
        auto& layout = grid.Owner().AddComponent<ui::GridLayout>();
        layout.cellSize = {260, 260};
        layout.spacing = {60, 60};
        layout.constraint = ui::GridLayout::Constraint::FixedColumnCount;
        layout.constraintCount = 3;
        layout.paddingTop = 30;
        layout.childAlignment = {0.5f, 0};
        for (int s = 0; s < SLOTS_PER_PAGE; ++s) {
            // Slot 2 of page 1 gets index 1 * 6 + 2 = 8. The same item is entered in its page and
            // in the flat list, so both hold the slots in the same order.
            CollectionItem& item = BuildSlot(grid.Owner(), p * SLOTS_PER_PAGE + s, lockPicture, pill);
            page._Items.emplace_back(item);
            list.collectionItems.emplace_back(item);
        }
        genre.Pages.emplace_back(page);
    }

    ui::UiRect& close = CenteredBox(*card, "CloseBtn", 930, 1370, 100, 100);
    ui::Button& closeButton = ButtonIn(close, palette::RED, Svg(DISC, "progression/disc"));
    LabelIn(Box(close.Owner(), "Text", 0, 0, 100, 100), "×", 64, ui::Color::White(), "Bold");

    // These handles can be set only now, as the panel and its close button did not exist when the
    // list was added. They have to be in place before the scene starts, when the list hooks its
    // buttons.
    list.openBtn = Handle<ui::Button>(openButton);
    list.closeBtn = Handle<ui::Button>(closeButton);
    list.collectionPanel = root.GetHandle();

    // The manager stays awake while the panel is hidden, so unlocks from the offer reach the slots.
    auto& manager = screen.AddComponent<CollectionManager>();
    manager._skinImageSetter = Handle<SkinImageSetter>(skins);
    manager._collectionGenre = Handle<CollectionGenre>(genre);
    // Only the panel root is hidden. The open button hangs directly on the screen and stays
    // visible.
    root.SetActive(false);
    return list;
}

// ---- the room -----------------------------------------------------------------------------------

void BuildRoomPiece(SceneObject& parent, const RoomPiece& piece, RoomManager& room, bool isItem) {
    // Puts one catalogue piece into the room and registers it with the manager. Later pieces lie
    // over earlier ones, so the order of the calls is the drawing order.
    ui::UiRect& r = Box(parent, piece.name, piece.rect.x, piece.rect.y, piece.rect.width, piece.rect.height);
    ui::Image& image = ImageIn(r, ui::Color::White(), Picture(piece.picture));
    // A 1 by 1 marker placed in the piece's own coordinates. No handle to it is stored, so its
    // name and its parent are the only way to find it; keep the name as it is.
    if (piece.crackerPos) Box(r.Owner(), "CrackerPos", piece.crackerPos->x, piece.crackerPos->y, 1, 1);
    if (isItem) {
        // Items are entered by image and in the order of the calls, which makes a position in
        // _roomItems the purchase position from the catalogue.
        room._roomItems.emplace_back(image);
    } else {
        // Everything else is entered with its level range, so that it can be shown or hidden by
        // level.
        room._visibles.push_back(
            {.StartLevel = piece.startLevel, .EndLevel = piece.endLevel, .Item = r.Owner().GetHandle()});
    }
}

// Builds the room button, the panel and the manager that holds handles to their parts. A null
// definition is allowed: the panel then has its title, buttons and coin total but no pieces.
RoomManager& BuildRoom(SceneObject& screen, const RoomDefinition* definition) {
    // On the screen object rather than on the panel, so it stays active while the panel is hidden.
    auto& room = screen.AddComponent<RoomManager>();
    ui::UiRect& open = CenteredBox(screen, "RoomOpenBtn", 838, 250, 130, 130);
    ButtonIn(open, palette::GOLD, Svg(DISC, "progression/disc"));
    ImageIn(CenteredBox(open.Owner(), "Icon", 65, 68, 80, 80), ui::Color::White(),
            Svg(HOUSE, "progression/house"));
    LabelIn(Box(open.Owner(), "Text", -10, -46, 150, 44), "房间", 34, palette::INK);
    ui::UiRect& badge = CenteredBox(open.Owner(), "Badge", 115, 115, 44, 44);
    ImageIn(badge, palette::RED, Svg(DISC, "progression/disc"));
    LabelIn(Box(badge.Owner(), "Text", 0, 0, 46, 46), "!", 32, ui::Color::White(), "Bold");
    // Hidden from the start; the manager receives the handle with which it can be shown.
    open.Owner().SetActive(false);
    room._roomOpenBtn = open.Owner().GetHandle();
    room._badge = badge.Owner().GetHandle();

    ui::UiRect& panel = Box(screen, "RoomPanel", 0, 0, 1080, 1920);
    ImageIn(panel, palette::CREAM, nullptr, true);
    room._roomPanel = panel.Owner().GetHandle();
    // The container matches the canvas in origin and size, so the catalogue's rectangles are used
    // unchanged. What is added to the panel after it, such as the title and buttons, lies above
    // every piece.
    ui::UiRect& items = Box(panel.Owner(), "RoomItems", 0, 0, 1080, 1920);
    room._roomItemsPanel = items.Owner().GetHandle();
    if (definition) {
        // The calls below fix the layers from back to front: background, decorations under the
        // items, the items, then decorations marked "over".
        BuildRoomPiece(items.Owner(), definition->background, room, false);
        // BuildRoomPiece has just entered the background as a levelled piece with the default
        // range 0 to -1. Clearing the list here, before any decoration is added, takes the
        // background out of the level rules.
        room._visibles.clear();  // the empty room is always there
        for (const RoomPiece& d : definition->decorations)
            if (!d.over) BuildRoomPiece(items.Owner(), d, room, false);
        // Must follow the catalogue order, as _roomItems is filled in this loop.
        for (const RoomPiece& item : definition->items) BuildRoomPiece(items.Owner(), item, room, true);
        for (const RoomPiece& d : definition->decorations)
            if (d.over) BuildRoomPiece(items.Owner(), d, room, false);
    }
    // Starts at the middle of the canvas and comes after the items, so the confetti flies in front
    // of them.
    ui::UiRect& effect = CenteredBox(panel.Owner(), "NewItemEff", 540, 960, 10, 10);
    room._newItemEff =
        Handle<render::ParticleSystem>(effect.Owner().AddComponent<render::ParticleSystem>(Confetti()));

    LabelIn(Box(panel.Owner(), "Title", 240, 1800, 600, 110), "我的房间", 68, palette::INK, "Bold");
    ui::UiRect& close = CenteredBox(panel.Owner(), "CloseBtn", 90, 1850, 110, 110);
    room._roomCloseBtn = Handle<ui::Button>(ButtonIn(close, palette::RED, Svg(DISC, "progression/disc")));
    LabelIn(Box(close.Owner(), "Text", 0, 0, 110, 110), "×", 70, ui::Color::White(), "Bold");
    auto coin = Svg(pictures::COIN, "progression/coin");
    ImageIn(CenteredBox(panel.Owner(), "CoinIcon", 830, 1850, 80, 80), ui::Color::White(), coin);
    ui::TextLabel& total =
        LabelIn(Box(panel.Owner(), "RoomTotalCoin", 880, 1810, 190, 80), "0", 56, palette::INK, "Bold");
    // Left aligned so that a longer total grows away from the coin, whose picture ends at 870
    // while the text starts at 880.
    total.SetAlignment(ui::HAlign::Left, ui::VAlign::Middle);
    room._roomTotalCoin = Handle<ui::TextLabel>(total);

    ui::UiRect& buy = CenteredBox(panel.Owner(), "BuyBtn", 540, 170, 560, 170);
    room._buyBtn = Handle<ui::Button>(ButtonIn(buy, palette::GREEN, Svg(pictures::PILL, "progression/pill")));
    // No speed parameter is passed, so the button swells to 1.06 and back for as long as it is
    // active.
    room._buyBtnAnim = Handle<render::Animator>(
        buy.Owner().AddComponent<render::Animator>(PulseController("Normal", nullptr, 0.06f, 1.0f)));
    LabelIn(Box(buy.Owner(), "Text", 40, 0, 240, 170), "购买", 60, ui::Color::White(), "Bold");
    ImageIn(CenteredBox(buy.Owner(), "Coin", 330, 85, 70, 70), ui::Color::White(), coin);
    ui::TextLabel& price =
        LabelIn(Box(buy.Owner(), "NeedCoin", 375, 0, 170, 170), "100", 56, ui::Color::White(), "Bold");
    // As with the total, the price grows to the right, away from the coin that ends at 365.
    price.SetAlignment(ui::HAlign::Left, ui::VAlign::Middle);
    room._needCoinText = Handle<ui::TextLabel>(price);
    panel.Owner().SetActive(false);
    return room;
}

}  // namespace

// Builds all the reward parts under the screen and returns handles to them. The registry comes
// before the collection because the collection's components point to it. A catalogue that fails to
// load is logged and does not stop the rest from being built.
RewardScreens BuildRewardScreens(SceneObject& screen, ui::Image* pen) {
    RewardScreens out;
    out.progress = Handle<PresentProgress>(BuildGiftBar(screen));

    SceneObject& registryObject = screen.GetScene().CreateObject("SkinImageSetter", &screen);
    // Kept inactive while its skin sets, target image and button image are filled in further down;
    // it is switched on at the end, when all of them are in place.
    registryObject.SetActive(false);
    auto& skins = registryObject.AddComponent<SkinImageSetter>();
    auto catalogue = LoadSkinCatalogue(ContentFile("progression/skins.json"));
    if (catalogue) {
        // Sets are appended in catalogue order. After a failed load the list stays empty, but the
        // collection and its slots are still built.
        for (const SkinDefinition& d : catalogue.value())
            skins._skinSets.push_back({.Id = d.id,
                                       .Applyed = SpriteOf(Picture(d.applyed)),
                                       .CollectionIcon = SpriteOf(Picture(d.icon)),
                                       .GiftPageSprite = SpriteOf(Picture(d.gift))});
    } else {
        engine::Log::Error("progression: no pen skins: " + catalogue.error());
    }
    // The pen image is optional; without one _targetSkin stays unset.
    if (pen) skins._targetSkin = Handle<ui::Image>(pen);
    out.skins = Handle<SkinImageSetter>(skins);

    auto room = LoadRoomCatalogue(ContentFile("progression/room.json"));
    if (!room) engine::Log::Error("progression: the room is empty: " + room.error());
    // BuildRoom uses the definition only during the call and copies what it needs, so a pointer
    // into this local result is enough.
    out.room = Handle<RoomManager>(BuildRoom(screen, room ? &room.value() : nullptr));

    // BuildCollection fills this pointer by reference, so the image can be given to the registry
    // only after that call.
    ui::Image* collectionButtonImage = nullptr;
    out.collection = Handle<CollectionList>(BuildCollection(screen, skins, collectionButtonImage));
    skins._collectionSkinBtnImage = Handle<ui::Image>(collectionButtonImage);
    out.skinGetPanel = Handle<SkinGetPanel>(BuildSkinGetPanel(screen));
    registryObject.SetActive(true);
    return out;
}

// Each call moves a panel in front of its siblings, so the last one raised ends on top: the offer
// over the collection, the collection over the room. Anything added to the screen later would
// cover them until this runs again. Handles that no longer resolve are skipped.
void RaiseRewardPanels(const RewardScreens& screens) {
    if (auto* room = screens.room.Get())
        if (auto* panel = room->_roomPanel.Get()) panel->SetAsLastSibling();
    if (auto* collection = screens.collection.Get())
        if (auto* panel = collection->collectionPanel.Get()) panel->SetAsLastSibling();
    if (auto* offer = screens.skinGetPanel.Get()) offer->Owner().SetAsLastSibling();
}

}  // namespace game::progression
