// The game scene, built from the stage catalogue. Layout on the 1080x1920 canvas (origin lower left):
//   1700-1880  hint button (left, with the level-4 marker), day title (middle), coin counter (right);
//              with the gift bar under them the top bar, which the page turn leaves uncovered
//   600-1640   the white card; the picture box (40,620)-(1040,1620) inside it holds the stage's
//              pictures and animated state; the drawing surface covers the card with a margin
//   430-580    the caption
//   190-420    Next, with the reward beside the coin token the flight starts from
// Every catalogue stage has its captions, hidden answer area, answer line and guide here, all hidden
// until the picture set takes them over. Draw order is creation order: the stages' objects lie over
// the picture, and the drawing surface over them, so that the surface takes the pointer while the
// answer areas under it still answer the raycast of every sample.
#include <algorithm>
#include <string>

#include "engine/assets/resources.h"
#include "engine/core/format.h"
#include "engine/core/layers.h"
#include "engine/core/scene.h"
#include "engine/core/service.h"
#include "engine/render/animator.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "game/common/palette.h"
#include "game/common/ui_parts.h"
#include "game/common/ui_pictures.h"
#include "game/presentation/stage_book.h"
#include "game/progression/album_thumbnails.h"
#include "game/progression/album_view.h"
#include "game/progression/coin_reward_manager.h"
#include "game/progression/diamond_animator.h"
#include "game/progression/reward_screens.h"
#include "game/progression/stage_list_manager.h"
#include "game/progression/total_coin_observer.h"
#include "game/scenes/game_scene.h"
#include "game/services/firebase_event_sender.h"
#include "game/services/game_analytics_event_sender.h"
#include "game/services/interstitial_timer.h"
#include "game/services/remote_config_data_store.h"
#include "game/settings/save_warning.h"
#include "game/settings/settings_view.h"
#include "game/stage/answer_area.h"
#include "game/stage/finger_nav.h"
#include "game/stage/hint_btn.h"
#include "game/stage/image_set.h"
#include "game/stage/line_drawer.h"
#include "game/stage/path_generator.h"
#include "game/stage/stage_layout.h"
#include "game/stage/stage_manager.h"

namespace game::scenes {

namespace {

namespace ui = engine::ui;
namespace render = engine::render;
using engine::Handle;
using engine::SceneObject;
using game::stage::StageDefinition;

using namespace game::common;
// Where the top bar (with the gift bar) ends and the card begins.
constexpr float TOP_BAR_BOTTOM = 1640;

game::stage::ImageSet::RangeFloat Range(const game::stage::RangeDefinition& r) {
    return {.Max = r.max, .Min = r.min};
}

// The stage's own objects under `root` (a canvas-sized rectangle, so local points are canvas units).
game::stage::ImageSetModel BuildStage(SceneObject& root, const StageDefinition& s) {
    game::stage::ImageSetModel model;
    model.Id = s.id;
    SceneObject& group =
        Span(root, "Stage_" + game::stage::PathGenerator::Padded(s.id), {0, 0}, {1, 1}).Owner();

    auto caption = [&](const char* name, const game::stage::Caption& c) {
        ui::UiRect& r = Box(group, name, 60, 430, 960, 150);
        auto& label = LabelIn(r, c.zh, 60, palette::INK);
        label.SetWrapping(true);
        r.Owner().SetActive(false);
        return Handle<SceneObject>(r.Owner());
    };
    model.TelopBefore = caption("TelopBefore", s.captionBefore);
    model.TelopAfter = caption("TelopAfter", s.captionAfter);

    ui::UiRect& areaRect =
        Box(group, "AnswerArea", 0, 0, game::stage::CANVAS_WIDTH, game::stage::CANVAS_HEIGHT);
    auto& area = areaRect.Owner().AddComponent<game::stage::AnswerAreaImage>();
    area.polygon = s.answerArea;
    area.SetColor(ui::Color::Clear());
    area.SetRaycastTarget(true);
    areaRect.Owner().SetLayer(engine::Layers::CORRECT_AREA);
    areaRect.Owner().SetActive(false);
    model.AnswerArea = Handle<ui::Image>(area);

    if (!s.answerLine.empty()) {
        ui::UiRect& lineRect =
            Box(group, "AnswerLine", 0, 0, game::stage::CANVAS_WIDTH, game::stage::CANVAS_HEIGHT);
        auto& line = lineRect.Owner().AddComponent<render::LineRenderer>();
        line.SetWidth(22);
        line.SetColor(palette::RED.WithAlpha(0.85f));
        for (const ui::Vec2& p : s.answerLine) line.AddPosition(ui::Vec3(p, 0));
        lineRect.Owner().SetActive(false);
        model.AnswerLine = Handle<render::LineRenderer>(line);
    }

    if (s.navigation) {
        const auto& n = *s.navigation;
        if (n.kind == game::stage::NavigationDefinition::Kind::Arrow) {
            ui::UiRect& r = CenteredBox(group, "Nav", n.position.x, n.position.y, 200, 120);
            r.SetLocalRotation(n.rotation);
            ImageIn(r, ui::Color::White(), Picture("stages/guide/arrow"));
            r.Owner().SetActive(false);
            model.Nav = Handle<SceneObject>(r.Owner());
        } else {
            ui::UiRect& centre = CenteredBox(group, "Nav", n.position.x, n.position.y, 10, 10);
            auto& nav = centre.Owner().AddComponent<game::stage::FingerNav>();
            ui::UiRect& finger = CenteredBox(centre.Owner(), "Finger", 5 + n.radius, 5, 10, 10);
            // The guide keeps the finger at 90 degrees on screen; the picture points up, so it is
            // turned back by 90 inside that node, with the fingertip on the node.
            ui::UiRect& picture = Box(finger.Owner(), "Picture", 5, 5, 120, 170);
            picture.SetPivot({0.5f, 1.0f - 6.0f / 170.0f});
            picture.SetAnchoredPosition({5, 5});
            picture.SetLocalRotation(-90);
            ImageIn(picture, ui::Color::White(), Picture("stages/guide/finger"));
            nav.finger = Handle<ui::UiRect>(finger);
            centre.Owner().SetActive(false);
            model.Nav = Handle<SceneObject>(centre.Owner());
        }
    }
    model.DistanceRange = Range(s.distanceRange);
    model.WidthRange = Range(s.widthRange);
    model.HeightRange = Range(s.heightRange);
    return model;
}

render::ParticleDef CrackerDef(float direction, std::uint32_t seed) {
    render::ParticleDef d;
    d.maxParticles = 80;
    d.burst = 70;
    d.duration = 0.1f;
    d.direction = direction;
    d.spread = 50;
    d.speedMin = 700;
    d.speedMax = 1400;
    d.lifetimeMin = 0.9f;
    d.lifetimeMax = 1.6f;
    d.sizeStart = 24;
    d.sizeEnd = 14;
    d.shape = render::ParticleShape::Square;
    d.colors = {palette::RED, palette::YELLOW, palette::BLUE, palette::GREEN, palette::PURPLE};
    d.seed = seed;
    return d;
}

render::ParticleDef DustDef() {
    render::ParticleDef d;
    d.maxParticles = 60;
    d.burst = 4;
    d.rate = 30;
    d.loop = true;
    d.duration = 1;
    d.lifetimeMin = 0.25f;
    d.lifetimeMax = 0.5f;
    d.speedMin = 20;
    d.speedMax = 80;
    d.gravity = 0;
    d.sizeStart = 14;
    d.sizeEnd = 4;
    d.colors = {ui::Color::Hex(0x9a8f80, 0.6f), ui::Color::Hex(0xc9bfae, 0.6f)};
    d.seed = 7;
    return d;
}

// The card's border where it reaches into the picture box, drawn over the box: a picture there
// (an animated state's square white backdrop above all) then never squares off the card's rounded
// inner corners or narrows its border, so the card looks the same in every state of the stage. The
// card (20,600)-(1060,1640) has a border 26 wide and a face with corners of radius 26; the box lies
// 20 inside the card, so 6 units of border and the corners outside the face's arcs are in it.
// Thin plain boxes along the sides and a small piece at each corner: none of it lies where the
// pictures change, so it costs nothing while they move.
void BuildCardRim(SceneObject& root, const ui::Rect& box) {
    constexpr float EDGE = 6, RADIUS = 26, PIECE = EDGE + RADIUS;
    const ui::Color border = palette::BORDER;
    auto strip = [&](const char* name, float x, float y, float w, float h) {
        ui::UiRect& r = Box(root, name, x, y, w, h);
        ImageIn(r, border);
    };
    strip("CardRimLeft", box.x, box.y + PIECE, EDGE, box.height - 2 * PIECE);
    strip("CardRimRight", box.x + box.width - EDGE, box.y + PIECE, EDGE, box.height - 2 * PIECE);
    strip("CardRimBottom", box.x + PIECE, box.y, box.width - 2 * PIECE, EDGE);
    strip("CardRimTop", box.x + PIECE, box.y + box.height - EDGE, box.width - 2 * PIECE, EDGE);
    // Each corner piece is the border colour but for the face's arc, whose centre lies at the
    // piece's inner corner (SVG's y runs down: the top of the picture is the top of the screen).
    struct Corner {
        const char* name;
        float x, y;  // canvas units of the piece's lower-left corner
        int cx, cy;  // the arc's centre in the piece's SVG units
    };
    for (const Corner& c :
         {Corner{"CardRimBottomLeft", box.x, box.y, 32, 0},
          Corner{"CardRimBottomRight", box.x + box.width - PIECE, box.y, 0, 0},
          Corner{"CardRimTopLeft", box.x, box.y + box.height - PIECE, 32, 32},
          Corner{"CardRimTopRight", box.x + box.width - PIECE, box.y + box.height - PIECE, 0, 32}}) {
        const std::string svg = engine::Format(
            R"(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32"><path fill="#e4dccd" fill-rule="evenodd" d="M0 0H32V32H0Z M{} {}m-26 0a26 26 0 1 0 52 0a26 26 0 1 0 -52 0Z"/></svg>)",
            c.cx, c.cy);
        ui::UiRect& r = Box(root, c.name, c.x, c.y, PIECE, PIECE);
        ImageIn(r, ui::Color::White(), Svg(svg, c.name));
    }
}

}  // namespace

void BuildGameScene(engine::Scene& scene, const game::stage::StageCatalogue& catalogue) {
    // The services of the scene; the configuration store and the senders outlive it.
    scene.CreateObject("RemoteConfigDataStore").AddComponent<game::services::RemoteConfigDataStore>();
    scene.CreateObject("FirebaseEventSender").AddComponent<game::services::FirebaseEventSender>();
    scene.CreateObject("GameAnalyticsEventSender").AddComponent<game::services::GameAnalyticsEventSender>();
    scene.CreateObject("InterstitialTimer").AddComponent<game::services::InterstitialTimer>();
    scene.CreateObject("TotalCoinObserver").AddComponent<game::progression::TotalCoinObserver>();

    SceneObject& canvasObject = scene.CreateObject("Canvas");
    canvasObject.AddComponent<ui::Canvas>();
    ui::UiRect& screen =
        Box(canvasObject, "Screen", 0, 0, game::stage::CANVAS_WIDTH, game::stage::CANVAS_HEIGHT);
    ImageIn(screen, palette::CREAM);
    SceneObject& root = screen.Owner();

    auto coin = Svg(pictures::COIN, "game/coin");
    auto pill = Svg(pictures::PILL, "game/pill");

    // Top bar.
    ui::UiRect& dayRect = Box(root, "DayText", 240, 1720, 600, 130);
    auto& dayText = LabelIn(dayRect, "", 76, palette::INK, "Bold");
    ui::UiRect& coinIcon = CenteredBox(root, "CoinIcon", 830, 1785, 80, 80);
    ImageIn(coinIcon, ui::Color::White(), coin);
    ui::UiRect& coinTextRect = Box(root, "TotalCoinText", 880, 1745, 180, 80);
    auto& totalCoinText = LabelIn(coinTextRect, "0", 56, palette::INK, "Bold");
    totalCoinText.SetAlignment(ui::HAlign::Left, ui::VAlign::Middle);

    ui::UiRect& hintRect = CenteredBox(root, "HintBtn", 130, 1785, 150, 150);
    ui::Button& hintButton = ButtonIn(hintRect, ui::Color::White(), Svg(pictures::BULB, "game/bulb"));
    auto& hintAnimator =
        hintRect.Owner().AddComponent<render::Animator>(game::stage::MakeHintButtonAnimation());
    auto& hint = hintRect.Owner().AddComponent<game::stage::HintBtn>();
    hint._btnHint = Handle<ui::Button>(hintButton);
    hint._animator = Handle<render::Animator>(hintAnimator);
    ui::UiRect& hintLabel = Box(hintRect.Owner(), "Text", 0, -46, 150, 44);
    LabelIn(hintLabel, "提示", 34, palette::INK);
    // The level-4 "free" marker sits on the button's upper right, a child of the button so that it
    // hides with it (after a hint, on success) and never stays behind alone.
    ui::UiRect& hintHead = CenteredBox(hintRect.Owner(), "HintBtnHead", 160, 155, 110, 50);
    ImageIn(hintHead, palette::RED, pill);
    LabelIn(Box(hintHead.Owner(), "Text", 0, 0, 110, 50), "免费", 30, ui::Color::White());
    hintHead.Owner().SetActive(false);

    // The card and the picture set.
    ui::UiRect& card = Box(root, "Card", 20, 600, 1040, 1040);
    ImageIn(card, ui::Color::White(), Svg(pictures::CARD, "game/card"));
    const ui::Rect box = game::stage::PICTURE_BOX;
    ui::UiRect& setRect = Box(root, "ImageSet", box.x, box.y, box.width, box.height);
    auto& imageSet = setRect.Owner().AddComponent<game::stage::ImageSet>();
    ui::UiRect& beforeRect = Box(setRect.Owner(), "ImgBefore", 0, 0, box.width, box.height);
    ui::UiRect& afterRect = Box(setRect.Owner(), "ImgAfter", 0, 0, box.width, box.height);
    imageSet.imgBefore = Handle<ui::Image>(ImageIn(beforeRect, ui::Color::White()));
    imageSet.imgAfter = Handle<ui::Image>(ImageIn(afterRect, ui::Color::White()));
    afterRect.Owner().SetActive(false);
    ui::UiRect& gifParent = Box(setRect.Owner(), "GifParent", 0, 0, box.width, box.height);
    imageSet._gifParent = Handle<SceneObject>(gifParent.Owner());
    BuildCardRim(root, box);

    // Every stage's own objects.
    ui::UiRect& stagesRoot = Box(root, "Stages", 0, 0, game::stage::CANVAS_WIDTH, game::stage::CANVAS_HEIGHT);
    std::vector<game::stage::ImageSetModel> models;
    for (const StageDefinition& s : catalogue.stages) models.push_back(BuildStage(stagesRoot.Owner(), s));

    // The drawing surface, its stroke, the pencil and the dust.
    ui::UiRect& surfaceRect = Box(root, "LineDrawer", 0, 540, 1080, 1160);
    ImageIn(surfaceRect, ui::Color::Clear(), nullptr, true);
    surfaceRect.Owner().SetLayer(engine::Layers::DRAWING);
    auto& drawer = surfaceRect.Owner().AddComponent<game::stage::LineDrawer>();
    ui::UiRect& strokeRect = Box(root, "Stroke", 0, 0, game::stage::CANVAS_WIDTH, game::stage::CANVAS_HEIGHT);
    auto& stroke = strokeRect.Owner().AddComponent<render::LineRenderer>();
    stroke.SetWidth(26);
    stroke.SetColor(palette::INK);
    ui::UiRect& dustRect = CenteredBox(root, "Dust", 540, 1120, 10, 10);
    auto& dust = dustRect.Owner().AddComponent<render::ParticleSystem>(DustDef());
    ui::UiRect& pencilRect = Box(root, "Pencil", 0, 0, 120, 120);
    pencilRect.SetPivot({10.0f / 120.0f, 10.0f / 120.0f});
    ui::Image& pencil = ImageIn(pencilRect, ui::Color::White(), Svg(pictures::PENCIL, "game/pencil"));
    drawer._lineRenderer = Handle<render::LineRenderer>(stroke);
    drawer._dustEff = Handle<render::ParticleSystem>(dust);
    drawer._drawPencil = Handle<ui::UiRect>(pencilRect);

    // Crackers.
    ui::UiRect& leftCracker = CenteredBox(root, "CrackerLeft", 120, 700, 10, 10);
    ui::UiRect& rightCracker = CenteredBox(root, "CrackerRight", 960, 700, 10, 10);
    auto& crackerL = leftCracker.Owner().AddComponent<render::ParticleSystem>(CrackerDef(65, 11));
    auto& crackerR = rightCracker.Owner().AddComponent<render::ParticleSystem>(CrackerDef(115, 12));

    // Next, with the reward.
    ui::UiRect& nextRect = CenteredBox(root, "BtnNext", 540, 250, 440, 140);
    ui::Button& next = ButtonIn(nextRect, palette::GREEN, pill);
    LabelIn(Box(nextRect.Owner(), "Text", 0, 0, 440, 140), "下一关", 60, ui::Color::White(), "Bold");
    ui::UiRect& reward = Box(nextRect.Owner(), "Reward", 120, 150, 200, 70);
    ui::UiRect& token = CenteredBox(reward.Owner(), "Coin", 35, 35, 64, 64);
    ImageIn(token, ui::Color::White(), coin);
    ui::UiRect& addCoinRect = Box(reward.Owner(), "AddCoinText", 75, 0, 125, 70);
    // The same text the stage controller writes when a level starts, so the first frame shows it too.
    auto& addCoin = LabelIn(addCoinRect, "+ " + std::to_string(game::stage::StageManager::stageAddCoin), 48,
                            palette::INK, "Bold");
    addCoin.SetAlignment(ui::HAlign::Left, ui::VAlign::Middle);
    nextRect.Owner().SetActive(false);

    // The coin flight: tokens are cloned beside this object, above everything built so far.
    SceneObject& flight = scene.CreateObject("DiamondAnimator", &root);
    flight.AddComponent<ui::UiRect>();
    auto& animator = flight.AddComponent<game::progression::DiamondAnimator>();
    animator.From = Handle<ui::UiRect>(token);
    animator.Target = Handle<ui::UiRect>(coinIcon);

    // The progression pieces the loop calls: the gift bar, pen skins, collection and room, with
    // their panels over the screen, then the album.
    const game::progression::RewardScreens rewards = game::progression::BuildRewardScreens(root, &pencil);
    auto& album = game::progression::BuildAlbum(root);
    // The album's cleared days show the stage each level plays, by the stage controller's rule: the
    // level's id in the remote order when the catalogue has it, else the catalogue entry the
    // controller falls back to. Worked out here without its log lines, as the album asks per cell.
    if (auto* thumbnails = album.Owner().GetComponent<game::progression::AlbumThumbnails>()) {
        std::vector<std::int32_t> ids;
        for (const StageDefinition& s : catalogue.stages) ids.push_back(s.id);
        thumbnails->stageOfLevel = [ids = std::move(ids)](std::int32_t level) -> std::int32_t {
            if (ids.empty()) return 0;
            auto wrap = [](std::int32_t a, std::size_t n) {
                const auto m = static_cast<std::int32_t>(n);
                return static_cast<std::size_t>(((a % m) + m) % m);
            };
            if (const auto* store = game::services::RemoteConfigDataStore::Instance();
                store && !store->StageIdList.Value.empty()) {
                const auto& order = store->StageIdList.Value;
                const std::int32_t candidate = order[wrap(level - 1, order.size())];
                if (std::find(ids.begin(), ids.end(), candidate) != ids.end()) return candidate;
            }
            return ids[wrap(level - 1, ids.size())];
        };
        thumbnails->pictureOfStage = [](std::int32_t stage) {
            return game::stage::PathGenerator::GetPathOfMainSpritesAfter(stage);
        };
    }
    const game::settings::SettingsView settings = game::settings::BuildSettings(root);
    // The room, collection and offer cover the album and settings buttons too.
    game::progression::RaiseRewardPanels(rewards);
    // The one-time coins for the first tap on the settings panel's follow link.
    auto& followReward = settings.manager->Owner().AddComponent<game::progression::CoinRewardManager>();
    followReward.followLinkClicked = settings.panel->InstagramLink()->Clicked();
    followReward.setInstagramRewardActive =
        [panel = Handle<game::settings::SettingsPanel>(settings.panel)](bool on) {
            if (auto* p = panel.Get()) p->SetInstagramRewardActive(on);
        };
    auto& rating = game::settings::BuildRatingPanel(root);
    game::settings::BuildSaveWarning(root);

    auto& manager = scene.CreateObject("StageManager").AddComponent<game::stage::StageManager>();
    manager._targetImageSet = Handle<game::stage::ImageSet>(imageSet);
    manager.SetImageSetModelList(std::move(models));
    manager._dayText = Handle<ui::TextLabel>(dayText);
    manager._crackers = {Handle<render::ParticleSystem>(crackerL), Handle<render::ParticleSystem>(crackerR)};
    manager._btnNext = Handle<ui::Button>(next);
    manager._btnHint = Handle<game::stage::HintBtn>(hint);
    manager._ratingPanel = Handle<game::settings::RatingPanel>(rating);
    manager._progress = rewards.progress;
    manager._skinGetPanel = rewards.skinGetPanel;
    manager._penSkinImageSetter = rewards.skins;
    manager._stageList = Handle<game::progression::StageListManager>(album);
    manager._hintBtnHead = Handle<SceneObject>(hintHead.Owner());
    manager._dAnim = Handle<game::progression::DiamondAnimator>(animator);
    manager._totalCoinText = Handle<ui::TextLabel>(totalCoinText);
    manager._addCoinText = Handle<ui::TextLabel>(addCoin);
    manager._roomManager = rewards.room;
    // The page turn curls the old stage away below the top bar: the day, the coins, the hint and
    // the gift bar above the card show the next level from the start of the turn.
    manager._turnPage = [flip = Handle<game::presentation::StageFlip>(game::presentation::CreateStageBook(
                             scene, {.fixedTopHeight = game::stage::CANVAS_HEIGHT - TOP_BAR_BOTTOM}))](
                            std::function<void()> covered) {
        if (auto* turn = flip.Get()) {
            turn->FlipRightPage(std::move(covered));
        } else {
            covered();
        }
    };
}

}  // namespace game::scenes
