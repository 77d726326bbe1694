// The gallery's scenes, built by code. The whole gallery's layout, from the top of the 1080x1920
// canvas:
//   header with an outlined title; three labels (Chinese, Japanese, English); four buttons
//   (normal, highlighted, pressed, disabled); left: a scroll view over a grid of days; right: an
//   SVG picture and a turned clipping rectangle; a stroke with a pencil and dust; a cracker
//   burst; a progress bar filled through its material; a pulsing heart (animation controller)
//   and a coin moved by a tween.
// A sample shows one of these pieces alone, lifted to about the middle of the screen, with a line
// at the top saying what it shows; the page curl is a sample only. The pictures are drawn here as
// SVG text, made for this screen.
#include "app/shell/gallery_scene.h"

#include <cmath>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/animator.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/texture.h"
#include "engine/render/ui_material.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/clip_rect.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/image.h"
#include "engine/ui/outline.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "game/common/palette.h"
#include "game/common/ui_parts.h"
#include "game/presentation/stage_book.h"
#include "game/presentation/stage_flip.h"

#if __has_include("engine/tween/tween_system.h") && !defined(DRAWFIX_NO_TWEENS)
#include "engine/tween/tween.h"
#include "engine/tween/tween_system.h"
// Two places depend on this: GalleryDirector::OnStart, which starts the coin's move, and
// TweenedCoin, which without tweens sets the coin still at 280 and says so in its label.
#define DRAWFIX_GALLERY_TWEENS 1
#endif

namespace app::shell {

namespace {

using engine::SceneObject;
using engine::render::Texture;
namespace ui = engine::ui;
namespace render = engine::render;

// White, because the buttons, day cells, progress bar and coin track share this one picture and
// each gives its own colour.
constexpr std::string_view ROUNDED_SVG =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="240" height="120"><rect x="2" y="2" width="236" height="116" rx="34" fill="#ffffff"/></svg>)svg";
constexpr std::string_view STAR_SVG =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="200"><rect x="4" y="4" width="192" height="192" rx="28" fill="#3d7ad6"/><polygon points="100,22 122,76 180,78 134,114 150,172 100,138 50,172 66,114 20,78 78,76" fill="#ffd23f" stroke="#b8860b" stroke-width="6" stroke-linejoin="round"/></svg>)svg";
constexpr std::string_view STRIPES_SVG =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="240" height="240"><rect width="240" height="240" fill="#ffe8a3"/><g fill="#f08a5d"><rect x="0" width="30" height="240"/><rect x="60" width="30" height="240"/><rect x="120" width="30" height="240"/><rect x="180" width="30" height="240"/></g><circle cx="120" cy="120" r="60" fill="#6a2c70"/></svg>)svg";
constexpr std::string_view HEART_SVG =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="110"><path d="M60 104 C20 76 4 54 4 32 C4 14 18 4 32 4 C44 4 54 12 60 22 C66 12 76 4 88 4 C102 4 116 14 116 32 C116 54 100 76 60 104 Z" fill="#e84a5f"/></svg>)svg";
constexpr std::string_view COIN_SVG =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100"><circle cx="50" cy="50" r="46" fill="#f6c343" stroke="#c9901a" stroke-width="6"/><circle cx="50" cy="50" r="28" fill="none" stroke="#fff3c4" stroke-width="6"/></svg>)svg";
constexpr std::string_view PENCIL_SVG =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100"><g transform="rotate(45 50 50)"><rect x="40" y="6" width="20" height="62" fill="#f6c343"/><rect x="40" y="6" width="20" height="10" fill="#e84a5f"/><polygon points="40,68 60,68 50,94" fill="#f3d9b1"/><polygon points="46,84 54,84 50,94" fill="#333"/></g></svg>)svg";

using game::common::Box;
using game::common::Svg;

// Positions count from the parent's lower left corner with y upwards: the header at y 1760, 160
// tall, ends at 1920, the canvas's top. Callers use the returned image to reach its rectangle and,
// through Owner(), to add components or children.
ui::Image& ImageBox(SceneObject& parent, const std::string& name, float x, float y, float w, float h,
                    ui::Color color, std::shared_ptr<Texture> picture = nullptr) {
    return game::common::ImageIn(Box(parent, name, x, y, w, h), color, picture, true);
}

ui::TextLabel& Label(SceneObject& parent, const std::string& name, float x, float y, float w, float h,
                     std::string text, float size, ui::Color color, ui::HAlign align = ui::HAlign::Center,
                     std::string font = "Default") {
    ui::TextLabel& label = game::common::LabelIn(Box(parent, name, x, y, w, h), std::move(text), size, color, font);
    label.SetAlignment(align, ui::VAlign::Middle);
    return label;
}

// A rectangle that covers its parent.
void Stretch(ui::UiRect& r) {
    // With the anchors on the parent's opposite corners and a size delta of zero, the rectangle
    // takes the parent's size, so the page fills the canvas even when that is not 1080x1920.
    r.SetAnchors({0, 0}, {1, 1});
    r.SetPivot({0.5f, 0.5f});
    r.SetSizeDelta({0, 0});
    r.SetAnchoredPosition({0, 0});
}

// Making one of these calls Svg for all six pictures, even for a sample that shows just one. In
// most builders it is a local that ends with the build; from then on a texture lives as long as
// something else shares it.
struct Pictures {
    std::shared_ptr<Texture> rounded = Svg(ROUNDED_SVG, "gallery/rounded");
    std::shared_ptr<Texture> star = Svg(STAR_SVG, "gallery/star");
    std::shared_ptr<Texture> stripes = Svg(STRIPES_SVG, "gallery/stripes");
    std::shared_ptr<Texture> heart = Svg(HEART_SVG, "gallery/heart");
    std::shared_ptr<Texture> coin = Svg(COIN_SVG, "gallery/coin");
    std::shared_ptr<Texture> pencil = Svg(PENCIL_SVG, "gallery/pencil");
};

// Starts the effects a few frames in, so that a still at GALLERY_STILL_FRAME catches them mid-way.
// A sample sets only the handles of what it shows.
class GalleryDirector final : public engine::Component {
public:
    // A handle may stay empty: Get() then gives null and that effect is passed over. The builders
    // fill the handles after AddComponent has returned, so they may be read in OnStart or later,
    // not in a constructor.
    engine::Handle<render::ParticleSystem> cracker;
    engine::Handle<render::ParticleSystem> dust;
    engine::Handle<render::Animator> heart;
    engine::Handle<ui::UiRect> coin;

protected:
    void OnStart() override {
        if (auto* d = dust.Get()) d->Play();
        if (auto* h = heart.Get()) h->Play("Pulse", 0, 0.0f);
        // At 60 frames a second 0.08 s is about five frames, so at frame 24 (0.4 s) the burst has
        // flown for about 0.32 s. The handle is looked up when the call fires, not when it is set.
        Invoke("burst", 0.08f, [this] {
            if (auto* c = cracker.Get()) c->Play();
        });
#ifdef DRAWFIX_GALLERY_TWEENS
        if (auto* c = coin.Get()) {
            // The track is 660 wide and the coin 100, so a run of 560 brings the coin's right edge
            // to the track's end. One way takes 0.8 s; at frame 24, 0.4 s in, the easing is half
            // done and the coin is near 280.
            engine::tween::AnchoredMoveTo(*c, {560, 0}, 0.8f)
                .SetEase(engine::tween::Ease::InOutQuad)
                .SetLoops(-1, engine::tween::LoopType::Yoyo);
        }
#endif
    }
};

ui::Color Ink() {
    return game::common::palette::INK;
}
ui::Color CaptionColor() {
    return ui::Color::Hex(0x8a7f70);
}

// The pieces of the gallery. Each is placed under `parent` at its place on the 1080x1920 canvas:
// the whole gallery puts them all on the canvas, a sample one of them, lifted to the screen's middle.

// The canvas and its cream page; returns the canvas's object.
SceneObject& Page(engine::Scene& scene) {
    SceneObject& canvasObject = scene.CreateObject("Canvas");
    canvasObject.AddComponent<ui::Canvas>();
    ui::Image& background = ImageBox(canvasObject, "Background", 0, 0, 1080, 1920, ui::Color::Hex(0xf4efe6));
    Stretch(background.Rect());
    background.SetRaycastTarget(false);
    return canvasObject;
}

// A header with an outlined title.
void Header(SceneObject& parent) {
    ImageBox(parent, "Header", 0, 1760, 1080, 160, ui::Color::Hex(0x3d7ad6)).SetRaycastTarget(false);
    ui::TextLabel& title = Label(parent, "Title", 0, 1760, 1080, 160, "DrawFix 部件一览", 72,
                                 ui::Color::White(), ui::HAlign::Center, "Bold");
    auto& titleOutline = title.Owner().AddComponent<ui::Outline>();
    titleOutline.effectColor = ui::Color::Hex(0x1b2a4a, 0.9f);
    titleOutline.effectDistance = {3, -3};
}

// Captions under each part of the whole gallery.
void Captions(SceneObject& parent) {
    // These places are written out by hand and do not follow the pieces: move a piece and its
    // caption stays behind. The scroll view starts at y 720, and its caption, 40 tall at 680, ends
    // just there.
    const ui::Color caption = CaptionColor();
    Label(parent, "CaptionScroll", 40, 680, 500, 40, "滚动视图 + 网格 Scroll view, grid", 28, caption);
    Label(parent, "CaptionPicture", 580, 945, 380, 40, "SVG 图片 + 描边 Outline", 28, caption);
    Label(parent, "CaptionClip", 580, 662, 380, 40, "旋转裁剪 Rotated clip", 28, caption);
    Label(parent, "CaptionStroke", 40, 410, 700, 40, "线条 + 粒子 Stroke, dust, cracker", 28, caption);
    Label(parent, "CaptionBar", 60, 280, 700, 40, "材质填充 Material fill", 28, caption);
}

// Labels in the three languages, each in its own font.
void LanguageLabels(SceneObject& parent) {
    const ui::Color ink = Ink();
    Label(parent, "LabelCN", 60, 1650, 960, 80, "中文：一笔画出缺少的部分", 48, ink, ui::HAlign::Left, "CN");
    Label(parent, "LabelJP", 60, 1570, 960, 80, "日本語：ひと筆で絵を完成させよう", 48, ink, ui::HAlign::Left,
          "JP");
    Label(parent, "LabelEN", 60, 1490, 960, 80, "English: finish the picture in one stroke", 48, ink,
          ui::HAlign::Left, "EN");
}

// Counts clicks on the button itself: the window test clicks it and looks for the change.
void CountClicks(ui::Button& button, SceneObject& face) {
    // The face must already have its "Text" child, since the result of FindChild is used at once.
    // Buttons therefore adds the label before it calls this.
    ui::TextLabel* text = face.FindChild("Text")->GetComponent<ui::TextLabel>();
    // A lambda's captures are const inside it, so the count sits behind a shared pointer, whose
    // target can still change. It lives as long as the callback does.
    auto clicks = std::make_shared<int>(0);
    face.AddSubscription(
        button.Clicked().Subscribe([text = engine::Handle<ui::TextLabel>(text), clicks](engine::rx::Unit) {
            ++*clicks;
            engine::Log::Info(engine::Format("gallery: button clicked ({})", *clicks));
            if (ui::TextLabel* t = text.Get()) t->SetText("点击 " + std::to_string(*clicks) + " Click");
        }));
}

// Buttons in their states: normal, highlighted, pressed (PressGalleryButton), disabled.
void Buttons(SceneObject& parent, const Pictures& pictures) {
    struct ButtonSpec {
        const char* name;
        const char* text;
        ui::Color color;
    };
    // The order matters: the loop gives index 0 the click counter, index 1 the hover tint and
    // index 3 the disabled state. The names matter too: PressGalleryButton finds its button as
    // "ButtonPressed".
    const ButtonSpec buttons[] = {
        {"ButtonNormal", "普通 Normal", ui::Color::Hex(0x3ddc97)},
        {"ButtonHighlighted", "高亮 Hover", ui::Color::Hex(0x3ddc97)},
        {"ButtonPressed", "按下 Pressed", ui::Color::Hex(0x3ddc97)},
        {"ButtonDisabled", "禁用 Disabled", ui::Color::Hex(0x3ddc97)},
    };
    for (int i = 0; i < 4; ++i) {
        const float x = 40 + static_cast<float>(i) * 255;
        ui::Image& face =
            ImageBox(parent, buttons[i].name, x, 1340, 240, 120, buttons[i].color, pictures.rounded);
        ui::Button& button = face.Owner().AddComponent<ui::Button>();
        button.highlightedColor = {0.82f, 0.9f, 1.0f, 1.0f};
        button.pressedColor = {0.55f, 0.6f, 0.65f, 1.0f};
        Label(face.Owner(), "Text", 0, 0, 240, 120, buttons[i].text, 34, ui::Color::White(),
              ui::HAlign::Center);
        if (i == 0) CountClicks(button, face.Owner());
        if (i == 1) face.SetTint(button.highlightedColor);  // one pointer cannot hover here and press there
        // Index 2 gets nothing special in this loop. It looks pressed once PressGalleryButton puts
        // the pointer down on it, so that look comes from the button's real state and not from a
        // tint.
        if (i == 3) button.SetInteractable(false);
    }
}

// A scroll view over a grid of days, scrolled part-way down.
void ScrollGrid(SceneObject& parent, const Pictures& pictures) {
    ui::Image& view = ImageBox(parent, "ScrollView", 40, 720, 500, 580, ui::Color::Hex(0xe3dccf));
    view.Owner().AddComponent<ui::ClipRect>();
    ui::UiRect& content = Box(view.Owner(), "Content", 0, 0, 500, 580);
    // The content hangs from the view's top edge, as wide as the view and with its pivot at the
    // top, so a positive y moves it up and brings later days into view.
    content.SetAnchors({0, 1}, {1, 1});
    content.SetPivot({0.5f, 1});
    content.SetSizeDelta({0, 1200});
    content.SetAnchoredPosition({0, 0});
    auto& grid = content.Owner().AddComponent<ui::GridLayout>();
    // Three columns of 140, two gaps of 20 and 20 at the left take 480 of the 500, which leaves 20
    // at the right. The 21 days make seven rows: 20 + 7 * 150 + 6 * 20 = 1190, close to the 1200
    // set above.
    grid.cellSize = {140, 150};
    grid.spacing = {20, 20};
    grid.paddingLeft = grid.paddingTop = 20;
    grid.constraint = ui::GridLayout::Constraint::FixedColumnCount;
    grid.constraintCount = 3;
    grid.fitHeight = true;
    for (int day = 1; day <= 21; ++day) {
        const bool cleared = day <= 8;
        ui::Image& cell =
            ImageBox(content.Owner(), "Day" + std::to_string(day), 0, 0, 140, 150,
                     cleared ? ui::Color::Hex(0xffd23f) : ui::Color::Hex(0xbfb6a8), pictures.rounded);
        Label(cell.Owner(), "Text", 0, 0, 140, 150, "第" + std::to_string(day) + "天", 36, Ink());
    }
    auto& scroll = view.Owner().AddComponent<ui::ScrollView>();
    scroll.content = engine::Handle<ui::UiRect>(&content);
    scroll.horizontal = false;
    // The view is 580 tall, so it shows the content from 250 to 830. Rows begin every 170 from 20:
    // the second (days 4 to 6, 190 to 340) is cut by the top edge and the fifth (days 13 to 15,
    // 700 to 850) by the bottom one. Day 8, the last yellow one, and day 9, the first grey one,
    // are both in view.
    content.SetAnchoredPosition({0, 250});  // scrolled part-way down the list
}

// An SVG picture with an outline.
void OutlinedPicture(SceneObject& parent, const Pictures& pictures) {
    ui::Image& picture = ImageBox(parent, "Picture", 610, 990, 320, 320, ui::Color::White(), pictures.star);
    picture.SetPreserveAspect(true);
    auto& pictureOutline = picture.Owner().AddComponent<ui::Outline>();
    pictureOutline.effectColor = game::common::palette::INK.WithAlpha(0.6f);
    pictureOutline.effectDistance = {6, -6};
}

// A turned clipping rectangle: the stripes are wider than it and show only inside.
void TurnedClip(SceneObject& parent, const Pictures& pictures) {
    // The shadow is 250x170 and the clip 230x150, with the same centre and the same turn, so a rim
    // of 10 shows all round. Move or turn the two together. With the pivot in the middle, the
    // anchored position names the centre, and the corner given to the box no longer counts.
    ui::UiRect& shadow = ImageBox(parent, "ClipShadow", 640, 730, 250, 170, ui::Color::Hex(0xd8d0c0)).Rect();
    shadow.SetPivot({0.5f, 0.5f});
    shadow.SetAnchoredPosition({770, 815});
    shadow.SetLocalRotation(12);
    ui::UiRect& clip = Box(parent, "Clip", 640, 730, 230, 150);
    clip.SetPivot({0.5f, 0.5f});
    clip.SetAnchoredPosition({770, 815});
    clip.SetLocalRotation(12);
    clip.Owner().AddComponent<ui::ClipRect>();
    // Before their own turn the stripes reach from -70 to 330 across and from -60 to 240 up, past
    // the clip's 230x150 on all four sides, so there is something to cut at each edge.
    ui::Image& stripes =
        ImageBox(clip.Owner(), "Stripes", -70, -60, 400, 300, ui::Color::White(), pictures.stripes);
    stripes.Rect().SetLocalRotation(-20);
}

// A stroke being drawn, with the pencil at its tip and dust behind it. The line's points are in
// canvas units, so they are lifted with the parent by hand.
render::ParticleSystem& Stroke(SceneObject& parent, const Pictures& pictures, float lift) {
    SceneObject& strokeObject = parent.GetScene().CreateObject("Stroke", &parent);
    strokeObject.AddComponent<ui::UiRect>();
    auto& line = strokeObject.AddComponent<render::LineRenderer>();
    line.SetWidth(30);
    line.SetColor(Ink());
    // After the loop this holds the last point, without the lift. The pencil and the dust are
    // boxes under `parent`, which is already lifted, so adding the lift to them would count it
    // twice.
    engine::ui::Vec3 tip;
    // Makes 61 points, with t running from 0 to 1 inclusive: x goes from 80 to 700 while the
    // wave's height shrinks from 90 to 54. The last point is near (700, 582).
    for (int i = 0; i <= 60; ++i) {
        const float t = static_cast<float>(i) / 60;
        tip = {80 + 620 * t, 560 + 90 * std::sin(t * 9.0f) * (1 - 0.4f * t), 0};
        line.AddPosition({tip.x, tip.y + lift, 0});
    }
    ui::Image& pencil =
        ImageBox(parent, "Pencil", tip.x - 6, tip.y - 8, 110, 110, ui::Color::White(), pictures.pencil);
    pencil.SetRaycastTarget(false);
    ui::UiRect& dustRect = Box(parent, "Dust", tip.x, tip.y, 10, 10);
    render::ParticleDef dustDef;
    dustDef.burst = 6;
    dustDef.rate = 30;
    dustDef.loop = true;
    dustDef.speedMin = 30;
    dustDef.speedMax = 110;
    dustDef.gravity = -60;
    dustDef.sizeStart = 22;
    dustDef.sizeEnd = 6;
    dustDef.lifetimeMin = 0.4f;
    dustDef.lifetimeMax = 0.8f;
    dustDef.colors = {ui::Color::Hex(0x9c8f7a, 0.7f), ui::Color::Hex(0xbfb6a8, 0.7f)};
    // The fixed seed keeps the random choices the same from run to run, so stills of the same
    // frame can be compared. The cracker has one for the same reason.
    dustDef.seed = 11;
    return dustRect.Owner().AddComponent<render::ParticleSystem>(dustDef);
}

// A cracker, burst a few frames in.
render::ParticleSystem& Cracker(SceneObject& parent) {
    ui::UiRect& crackerRect = Box(parent, "Cracker", 900, 440, 10, 10);
    render::ParticleDef crackerDef;
    crackerDef.burst = 70;
    crackerDef.speedMin = 300;
    crackerDef.speedMax = 900;
    crackerDef.direction = 95;
    crackerDef.spread = 110;
    crackerDef.gravity = -1400;
    crackerDef.drag = 1.2f;
    crackerDef.sizeStart = 26;
    crackerDef.sizeEnd = 18;
    crackerDef.alphaEnd = 0.3f;
    crackerDef.shape = render::ParticleShape::Square;
    crackerDef.colors = {ui::Color::Hex(0xff5a5f), ui::Color::Hex(0xffd23f), ui::Color::Hex(0x3ddc97),
                         ui::Color::Hex(0x3d7ad6), ui::Color::Hex(0xb967db)};
    crackerDef.seed = 5;
    return crackerRect.Owner().AddComponent<render::ParticleSystem>(crackerDef);
}

// A progress bar whose fill is its material's "_FillAmount".
void MaterialBar(SceneObject& parent, const Pictures& pictures) {
    ImageBox(parent, "BarBack", 60, 330, 700, 60, ui::Color::Hex(0xd8d0c0), pictures.rounded);
    ui::Image& fill =
        ImageBox(parent, "BarFill", 60, 330, 700, 60, ui::Color::Hex(0x3ddc97), pictures.rounded);
    render::Material fillMaterial(render::Shader::Fill, "progress");
    // Fills 0.6 of 700, or 420 units; the back, in the same box, shows through the rest. The "60%"
    // label is plain text and has to be changed along with this number.
    fillMaterial.SetFloat("_FillAmount", 0.6f);
    fill.Owner().AddComponent<render::UiMaterial>(fillMaterial);
    Label(parent, "BarText", 780, 320, 240, 80, "60%", 44, Ink(), ui::HAlign::Left);
}

// A heart pulsing under an animation controller.
render::Animator& PulsingHeart(SceneObject& parent, const Pictures& pictures) {
    ui::Image& heart = ImageBox(parent, "Heart", 120, 120, 150, 140, ui::Color::White(), pictures.heart);
    // The pulse scales about the pivot, so the pivot goes to the heart's middle. That is 120 + 150
    // / 2 = 195 across and 120 + 140 / 2 = 190 up, which keeps the heart where its box put it.
    heart.Rect().SetPivot({0.5f, 0.5f});
    heart.Rect().SetAnchoredPosition({195, 190});
    auto controller = std::make_shared<render::AnimatorController>();
    controller->parameters = {{"Speed", render::ParameterType::Float, 1}};
    // The name must match the "Pulse" that GalleryDirector plays. The first and last keys are both
    // 1, so the loop closes without a jump, and both axes have the same keys, so the heart keeps
    // its shape. At frame 24, about 0.4 s in, it is near its largest, 1.25.
    controller->states.push_back({"Pulse",
                                  {"pulse",
                                   0.8f,
                                   true,
                                   {{render::AnimatedProperty::ScaleX, {{0, 1}, {0.4f, 1.25f}, {0.8f, 1}}},
                                    {render::AnimatedProperty::ScaleY, {{0, 1}, {0.4f, 1.25f}, {0.8f, 1}}}}},
                                  1,
                                  "Speed"});
    auto& animator = heart.Owner().AddComponent<render::Animator>(controller);
    Label(parent, "HeartText", 40, 30, 310, 60, "动画 Animation", 34, Ink());
    return animator;
}

// A coin on a track, moved to and fro by a tween; returns the coin's rectangle.
ui::UiRect& TweenedCoin(SceneObject& parent, const Pictures& pictures) {
    // The track's middle is at 178 + 12 = 190 and the coin's at 140 + 50 = 190; keep them equal
    // when either moves.
    ui::Image& track =
        ImageBox(parent, "CoinTrack", 380, 178, 660, 24, ui::Color::Hex(0xe3dccf), pictures.rounded);
    track.SetRaycastTarget(false);
    // An unseen box (alpha 0) at the track's left end. The coin is its child, so the coin's x is
    // its distance along the track, from 0 to 560.
    ui::UiRect& coinRect = ImageBox(parent, "CoinHolder", 380, 140, 1, 1, ui::Color::Hex(0, 0)).Rect();
    ui::Image& coin = ImageBox(coinRect.Owner(), "Coin", 0, 0, 100, 100, ui::Color::White(), pictures.coin);
#ifdef DRAWFIX_GALLERY_TWEENS
    Label(parent, "CoinText", 380, 30, 660, 60, "补间 Tween", 34, Ink());
#else
    Label(parent, "CoinText", 380, 30, 660, 60, "补间 Tween (not built)", 34, Ink());
    coin.Rect().SetAnchoredPosition({280, 0});
#endif
    return coin.Rect();
}

GalleryDirector& Director(SceneObject& root) {
    SceneObject& director = root.GetScene().CreateObject("Director", &root);
    return director.AddComponent<GalleryDirector>();
}

// Every piece on one screen, with captions.
void BuildGallery(engine::Scene& scene) {
    const Pictures pictures;
    SceneObject& root = Page(scene);
    Header(root);
    Captions(root);
    LanguageLabels(root);
    Buttons(root, pictures);
    ScrollGrid(root, pictures);
    OutlinedPicture(root, pictures);
    TurnedClip(root, pictures);
    render::ParticleSystem& dust = Stroke(root, pictures, 0);
    render::ParticleSystem& cracker = Cracker(root);
    MaterialBar(root, pictures);
    render::Animator& heart = PulsingHeart(root, pictures);
    ui::UiRect& coin = TweenedCoin(root, pictures);
    GalleryDirector& d = Director(root);
    d.cracker = engine::Handle<render::ParticleSystem>(&cracker);
    d.dust = engine::Handle<render::ParticleSystem>(&dust);
    d.heart = engine::Handle<render::Animator>(&heart);
    d.coin = engine::Handle<ui::UiRect>(&coin);
}

// A sample's screen: the page, the sample's line at the top, and a holder for its piece that lifts
// the piece from its place in the whole gallery to about the middle of the screen.
struct SampleScreen {
    // These refer to objects in the scene and own nothing, so a builder may drop the struct at
    // once, as BuildButtonsSample does, and keep using the piece.
    SceneObject& root;
    SceneObject& piece;
    GalleryDirector& director;
};

// The name has to be the builder's own entry in SAMPLES, where the line to show is looked up; a
// name not found there is shown itself. The line and the director go on the root, so the lift does
// not move them.
SampleScreen SampleScreenFor(engine::Scene& scene, std::string_view name, float lift) {
    SceneObject& root = Page(scene);
    const GallerySample* sample = FindGallerySample(name);
    Label(root, "Sample", 40, 1820, 1000, 60, sample ? sample->shows : std::string(name), 32, CaptionColor(),
          ui::HAlign::Left);
    // A negative lift lowers the piece. It is roughly 960, half the canvas, less the height of the
    // piece's middle: the buttons' middle is 1340 + 60 = 1400, which gives -440.
    SceneObject& piece = Box(root, "Piece", 0, lift, 1080, 1920).Owner();
    return {root, piece, Director(root)};
}

void BuildTextSample(engine::Scene& scene) {
    SampleScreen s = SampleScreenFor(scene, "text", -680);
    Header(s.piece);
    LanguageLabels(s.piece);
}

void BuildButtonsSample(engine::Scene& scene) {
    const Pictures pictures;
    Buttons(SampleScreenFor(scene, "buttons", -440).piece, pictures);
}

void BuildScrollSample(engine::Scene& scene) {
    const Pictures pictures;
    ScrollGrid(SampleScreenFor(scene, "scroll", -50).piece, pictures);
}

void BuildPictureSample(engine::Scene& scene) {
    const Pictures pictures;
    SampleScreen s = SampleScreenFor(scene, "picture", -60);
    OutlinedPicture(s.piece, pictures);
    TurnedClip(s.piece, pictures);
}

void BuildStrokeSample(engine::Scene& scene) {
    const Pictures pictures;
    // One constant for both uses: the piece's box lifts the pencil and the dust, and Stroke lifts
    // the line's points. If the two differed, the pencil would leave the line's tip.
    constexpr float LIFT = 400;
    SampleScreen s = SampleScreenFor(scene, "stroke", LIFT);
    s.director.dust = engine::Handle<render::ParticleSystem>(&Stroke(s.piece, pictures, LIFT));
}

void BuildParticlesSample(engine::Scene& scene) {
    SampleScreen s = SampleScreenFor(scene, "particles", 400);
    s.director.cracker = engine::Handle<render::ParticleSystem>(&Cracker(s.piece));
}

void BuildMaterialSample(engine::Scene& scene) {
    const Pictures pictures;
    MaterialBar(SampleScreenFor(scene, "material", 600).piece, pictures);
}

void BuildAnimatorSample(engine::Scene& scene) {
    const Pictures pictures;
    SampleScreen s = SampleScreenFor(scene, "animator", 770);
    s.director.heart = engine::Handle<render::Animator>(&PulsingHeart(s.piece, pictures));
}

void BuildTweenSample(engine::Scene& scene) {
    const Pictures pictures;
    SampleScreen s = SampleScreenFor(scene, "tween", 770);
    s.director.coin = engine::Handle<ui::UiRect>(&TweenedCoin(s.piece, pictures));
}

// Turns the page-curl book over and over: each turn captures the page shown, and the next page
// is put beneath while the capture covers the screen.
class PageTurner final : public engine::Component {
public:
    engine::Handle<game::presentation::StageFlip> flip;
    engine::Handle<ui::Image> picture;
    engine::Handle<ui::TextLabel> number;
    // Kept here because NextPage swaps the pictures long after the builder has returned.
    std::shared_ptr<const Pictures> pictures;

protected:
    void OnStart() override {
        // From here the turns keep themselves going: Turn starts a flip, the flip calls NextPage,
        // and NextPage sets the time of the next Turn. Each step leaves at most one call waiting,
        // so turns do not pile up. When the flip's handle is empty the chain ends.
        Invoke("turn", FIRST_TURN, [this] { Turn(); });
    }

private:
    static constexpr float FIRST_TURN = 0.3f, BETWEEN_TURNS = 0.8f;

    void Turn() {
        auto* f = flip.Get();
        if (!f) return;
        // A turn still finishing (its corner settling) is let be.
        if (f->isFlipping) {
            // Looks again after 0.1 s, so a turn that comes too early is put off and not lost.
            Invoke("turn", 0.1f, [this] { Turn(); });
            return;
        }
        f->FlipRightPage([this] { NextPage(); });
    }
    void NextPage() {
        ++_page;
        // The picture follows odd and even: _page 0 is the star the builder put there, 1 the
        // stripes, 2 the star again. The text adds 1, so _page 1 reads "Page 2".
        if (auto* p = picture.Get())
            p->SetSprite({.texture = _page % 2 ? pictures->stripes : pictures->star,
                          .pixels = {},
                          .pivot = {0.5f, 0.5f}});
        if (auto* n = number.Get())
            n->SetText("第 " + std::to_string(_page + 1) + " 页 Page " + std::to_string(_page + 1));
        if (auto* f = flip.Get()) Invoke("turn", f->PageFlipTime + BETWEEN_TURNS, [this] { Turn(); });
    }
    int _page = 0;
};

void BuildPageCurlSample(engine::Scene& scene) {
    auto pictures = std::make_shared<const Pictures>();
    SampleScreen s = SampleScreenFor(scene, "page-curl", 0);
    ui::Image& picture =
        ImageBox(s.piece, "PagePicture", 190, 560, 700, 700, ui::Color::White(), pictures->star);
    picture.SetPreserveAspect(true);
    ui::TextLabel& number = Label(s.piece, "PageNumber", 0, 380, 1080, 100, "第 1 页 Page 1", 56, Ink());
    game::presentation::StageFlip& flip = game::presentation::CreateStageBook(scene);
    auto& turner = s.root.AddComponent<PageTurner>();
    turner.flip = engine::Handle<game::presentation::StageFlip>(&flip);
    turner.picture = engine::Handle<ui::Image>(&picture);
    turner.number = engine::Handle<ui::TextLabel>(&number);
    turner.pictures = std::move(pictures);
}

constexpr GallerySample SAMPLES[] = {
    {"all", "every widget at once: the engine's visual test", BuildGallery, GALLERY_STILL_FRAME, true},
    {"text", "text: an outlined title, labels in Chinese, Japanese and English", BuildTextSample, 2},
    {"buttons", "buttons: normal, highlighted, pressed, disabled", BuildButtonsSample, 24, true},
    {"scroll", "a scroll view over a grid of days, clipped to its frame", BuildScrollSample, 2},
    {"picture", "an SVG picture with an outline, stripes in a turned clipping rectangle", BuildPictureSample,
     2},
    {"stroke", "ink: a stroke with a pencil at its tip and dust behind it", BuildStrokeSample, 24},
    {"particles", "particles: a cracker caught mid-burst", BuildParticlesSample, 24},
    {"material", "a progress bar filled through its material", BuildMaterialSample, 2},
    {"animator", "the animator: a heart pulsing under its controller", BuildAnimatorSample, 15},
    {"tween", "a tween: a coin eased to and fro along its track", BuildTweenSample, 24},
    {"page-curl", "the page curl: a book turning its pages over the screen", BuildPageCurlSample, 72},
};

}  // namespace

// The table is constant and lasts for the whole program, so this span, and the pointers
// FindGallerySample returns into the table, stay good.
std::span<const GallerySample> GallerySamples() {
    return SAMPLES;
}

const GallerySample* FindGallerySample(std::string_view name) {
    if (name.empty()) name = "all";
    for (const GallerySample& s : SAMPLES)
        if (name == s.name) return &s;
    return nullptr;
}

void ShowGallerySample(engine::Engine& engine, const GallerySample& sample) {
    // The whole gallery is told by its builder, not its name, and gets the plain scene name that
    // RegisterGalleryScene uses too. The others get a name of their own, such as "Gallery/stroke".
    const std::string scene = sample.build == BuildGallery ? std::string(GALLERY_SCENE)
                                                           : std::string(GALLERY_SCENE) + "/" + sample.name;
    engine.RegisterScene(scene, sample.build);
    engine.LoadScene(scene);
}

void StepToStill(engine::Engine& engine, const GallerySample& sample) {
    if (!sample.pressesButton) {
        engine.StepFrames(sample.stillFrame);
        return;
    }
    // Two frames run first so that the scene is up before the button's centre is taken. They count
    // towards the still: for frame 24 it is 2 frames, the press, then 22 more.
    engine.StepFrames(2);
    PressGalleryButton(engine);
    engine.StepFrames(sample.stillFrame - 2);
}

void RegisterGalleryScene(engine::Engine& engine) {
    engine.RegisterScene(GALLERY_SCENE, BuildGallery);
}

void PressGalleryButton(engine::Engine& engine) {
    SceneObject* button = engine.FindObject("ButtonPressed");
    ui::UiSystem* system = ui::FindUi();
    if (!button || !system) return;
    const auto corners = button->GetComponent<ui::UiRect>()->WorldCorners();
    // Corners 0 and 2 lie opposite each other, so half their sum is the button's centre, even if
    // it is turned or scaled.
    const ui::Vec2 centre = (corners[0].xy() + corners[2].xy()) * 0.5f;
    // A Down goes in with no Up after it, so the button stays pressed in the frames that follow.
    // It uses the mouse's id and the same event queue as a real click from InputTranslator.
    system->Events().Push({.action = ui::PointerAction::Down,
                           .pointerId = ui::MOUSE_POINTER,
                           .position = system->WorldToScreen(centre),
                           .scrollDelta = {}});
}

}  // namespace app::shell
