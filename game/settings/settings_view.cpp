// Layout on the 1080x1920 canvas (origin lower left):
//   settings panel   card (140,280)-(940,1400): title, music and vibration rows, follow link, the
//                    promotion tile, the privacy link, close; an offline warning along the bottom
//                    (240,36)-(840,100), below every button of the stage screen
//   consent panel    card (140,480)-(940,1440) over the settings: title, text, the terms-of-use and
//                    privacy-policy links, OK
//   star dialog      card (140,700)-(940,1300): title, five stars, not now and submit
//   review card      a small card at the top (100,1460)-(980,1690) that takes no taps but its button
#include "game/settings/settings_view.h"

#include <string>

#include "engine/core/scene.h"
#include "engine/ui/raw_image.h"
#include "game/common/palette.h"
#include "game/common/ui_parts.h"
#include "game/presentation/gif_loader.h"
#include "game/presentation/uni_gif_image.h"
#include "game/settings/consent_texts.h"
#include "game/settings/desktop_review_client.h"
#include "game/settings/global_config.h"
#include "game/settings/links.h"
#include "game/settings/notification_manager.h"

namespace game::settings {

namespace ui = engine::ui;
using engine::Handle;
using engine::SceneObject;
using namespace game::common;

// The panels' labels take the kit's font, which is the Chinese edition's.
static_assert(GlobalConfig::IsLocaleCN());

namespace {

// A backdrop that dims the screen and takes every tap that misses the panel on it.
ui::UiRect& Dimmer(SceneObject& root, const std::string& name) {
    ui::UiRect& r = Box(root, name, 0, 0, 1080, 1920);
    ImageIn(r, palette::DIM.WithAlpha(0.45f), nullptr, true);
    return r;
}

ui::UiRect& Card(SceneObject& parent, float x, float y, float w, float h) {
    ui::UiRect& r = Box(parent, "Card", x, y, w, h);
    ImageIn(r, ui::Color::White(), Picture("settings/panel/card"), true);
    return r;
}

ToggleMobileUI& MakeToggle(SceneObject& row, const std::string& name, float cx, float cy) {
    ui::UiRect& track = CenteredBox(row, name, cx, cy, 200, 100);
    ui::Button& button = ButtonIn(track, ToggleMobileUI::OFF_BG_COLOR, Picture("settings/panel/track"));
    ui::UiRect& knob = CenteredBox(track.Owner(), "Handle", 0, 0, 84, 84);
    knob.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    knob.SetAnchoredPosition({50, 0});  // the knob's travel either side of the middle
    ImageIn(knob, ui::Color::White(), Picture("settings/panel/knob"));
    auto& toggle = track.Owner().AddComponent<ToggleMobileUI>();
    toggle.backgroundImage = Handle<ui::Image>(track.Owner().GetComponent<ui::Image>());
    toggle.handle = Handle<ui::UiRect>(knob);
    const Handle<ToggleMobileUI> self(toggle);
    track.Owner().AddSubscription(button.Clicked().Subscribe([self](engine::rx::Unit) {
        if (auto* t = self.Get()) t->SwitchToggle();
    }));
    return toggle;
}

// The promoted game: its animated picture (fetched when the tile first shows), name and a tap to
// its store page. The poster holds the picture's place until the animation has arrived, and for
// good when it never does (offline, or a bad file): the player's first frame replaces it.
void BuildPromotionTile(SceneObject& card) {
    ui::UiRect& tile = Box(card, "OurGamesVideoClip", 60, 180, 680, 220);
    ui::Button& button = ButtonIn(tile, palette::CREAM, Picture("settings/panel/button"));
    ui::UiRect& gif = Box(tile.Owner(), "Gif", 30, 20, 180, 180);
    auto& raw = gif.Owner().AddComponent<ui::RawImage>();
    raw.SetColor(ui::Color::White());
    raw.SetTexture(Picture(PROMO_POSTER));
    auto& loader = gif.Owner().AddComponent<game::presentation::GifLoader>();
    loader.m_loadOnStart = true;
    auto& player = gif.Owner().AddComponent<game::presentation::UniGifImage>();
    player.m_rawImage = Handle<ui::RawImage>(raw);
    LabelIn(Box(tile.Owner(), "Caption", 240, 120, 420, 80), LocalizationText::OUR_OTHER_GAMES::CN(), 40)
        .SetAlignment(ui::HAlign::Left, ui::VAlign::Middle);
    ui::UiRect& name = Box(tile.Owner(), "AppName", 240, 30, 420, 90);
    auto& clip = tile.Owner().AddComponent<OurGamesVideoClip>();
    clip._appName = Handle<ui::TextLabel>(LabelIn(name, "", 52));
    clip._appName->SetAlignment(ui::HAlign::Left, ui::VAlign::Middle);
    tile.Owner().AddSubscription(
        button.Clicked().Subscribe([h = Handle<OurGamesVideoClip>(clip)](engine::rx::Unit) {
            if (auto* c = h.Get()) c->OpenURL();
        }));
}

// A text that wraps inside its box, in the panel's ink.
ui::TextLabel& Paragraph(ui::UiRect& rect, std::string text, float size) {
    ui::TextLabel& label = LabelIn(rect, std::move(text), size);
    label.SetWrapping(true);
    label.SetAlignment(ui::HAlign::Left, ui::VAlign::Top);
    return label;
}

// The consent panel: what the game keeps and shares, the two documents, and OK. The OK button's
// own handler does nothing (as GDPRManager.OKOnClick); the layout closes the panel after it.
GDPRManager& BuildConsentPanel(SceneObject& root, const ConsentTexts& texts) {
    ui::UiRect& dim = Dimmer(root, "ConsentPanel");
    ui::UiRect& card = Card(dim.Owner(), 140, 480, 800, 960);
    LabelIn(Box(card.Owner(), "Title", 60, 820, 680, 110), texts.title.Shown(), 64);
    Paragraph(Box(card.Owner(), "Text", 70, 470, 660, 330), texts.text.Shown(), 42);

    auto& gdpr = dim.Owner().AddComponent<GDPRManager>();
    const Handle<GDPRManager> self(gdpr);
    auto link = [&](const char* name, const std::string& text, float y, void (GDPRManager::*onClick)()) {
        ui::UiRect& r = CenteredBox(card.Owner(), name, 400, y, 560, 100);
        ui::Button& b = ButtonIn(r, ui::Color::Hex(0xe8f0fb), Picture("settings/panel/button"));
        LabelIn(Box(r.Owner(), "Text", 0, 0, 560, 100), text, 46, palette::BLUE);
        r.Owner().AddSubscription(b.Clicked().Subscribe([self, onClick](engine::rx::Unit) {
            if (auto* g = self.Get()) (g->*onClick)();
        }));
    };
    link("TermsOfUseBtn", texts.termsOfUse.Shown(), 395, &GDPRManager::TermsOfUseOnClick);
    link("PrivacyPolicyBtn", texts.privacyPolicy.Shown(), 270, &GDPRManager::PrivacyPolicyOnClick);

    ui::UiRect& okRect = CenteredBox(card.Owner(), "OKBtn", 400, 130, 320, 110);
    ui::Button& ok = ButtonIn(okRect, palette::GREEN, Picture("settings/panel/button"));
    LabelIn(Box(okRect.Owner(), "Text", 0, 0, 320, 110), texts.ok.Shown(), 50, ui::Color::White());
    okRect.Owner().AddSubscription(
        ok.Clicked().Subscribe([self, panel = Handle<SceneObject>(dim.Owner())](engine::rx::Unit) {
            if (auto* g = self.Get()) g->OKOnClick();
            if (auto* p = panel.Get()) p->SetActive(false);
        }));
    dim.Owner().SetActive(false);
    return gdpr;
}

}  // namespace

SettingsView BuildSettings(SceneObject& root, const SettingsViewDef& def) {
    SettingsView out;
    ui::UiRect& openRect =
        CenteredBox(root, "SettingsOpenBtn", def.openButtonCenter.x, def.openButtonCenter.y, 120, 120);
    ui::Button& open = ButtonIn(openRect, ui::Color::White(), Picture("settings/panel/gear"));
    LabelIn(Box(openRect.Owner(), "Text", -10, -56, 140, 44), "设置", 34);  // in line with the album's
    out.openButton = &open;

    ui::UiRect& dim = Dimmer(root, "SettingsPanel");
    ui::UiRect& card = Card(dim.Owner(), 140, 280, 800, 1120);
    LabelIn(Box(card.Owner(), "Title", 100, 980, 600, 110), "设置", 70);
    ui::UiRect& closeRect = CenteredBox(card.Owner(), "CloseBtn", 740, 1060, 100, 100);
    ui::Button& close = ButtonIn(closeRect, ui::Color::White(), Picture("settings/album/close"));

    auto row = [&](const char* name, const char* label, float y) -> SceneObject& {
        ui::UiRect& r = Box(card.Owner(), name, 60, y, 680, 140);
        LabelIn(Box(r.Owner(), "Label", 0, 0, 380, 140), label, 56)
            .SetAlignment(ui::HAlign::Left, ui::VAlign::Middle);
        return r.Owner();
    };
    ToggleMobileUI& sound = MakeToggle(row("Music", "音乐", 780), "SoundToggle", 560, 70);
    ToggleMobileUI& vibration = MakeToggle(row("Vibration", "振动", 620), "VibrationToggle", 560, 70);

    ui::UiRect& linkRect = CenteredBox(card.Owner(), "InstagramLink", 400, 500, 440, 120);
    ui::Button& linkButton = ButtonIn(linkRect, palette::PURPLE, Picture("settings/panel/button"));
    LabelIn(Box(linkRect.Owner(), "Text", 0, 0, 440, 120), LocalizationText::FOLLOW_US::CN(), 50,
            ui::Color::White());
    auto& link = linkRect.Owner().AddComponent<UrlLink>();
    link._url = DefaultLinkSettings().instagramURL;
    linkRect.Owner().AddSubscription(
        linkButton.Clicked().Subscribe([h = Handle<UrlLink>(link)](engine::rx::Unit) {
            if (auto* l = h.Get()) l->OnClick();
        }));
    ui::UiRect& badge = CenteredBox(linkRect.Owner(), "FirstTapReward", 420, 110, 140, 70);
    ImageIn(badge, ui::Color::White(), Picture("settings/panel/badge"));
    LabelIn(Box(badge.Owner(), "Text", 56, 0, 80, 70), "+", 44, ui::Color::White());
    badge.Owner().SetActive(false);

    BuildPromotionTile(card.Owner());

    const ConsentTexts texts = LoadConsentTexts();
    ui::UiRect& privacyRect = CenteredBox(card.Owner(), "PrivacyLink", 400, 95, 300, 90);
    ui::Button& privacy = ButtonIn(privacyRect, palette::SAND, Picture("settings/panel/button"));
    LabelIn(Box(privacyRect.Owner(), "Text", 0, 0, 300, 90), texts.open.Shown(), 40);
    out.privacyButton = &privacy;

    auto& panel = dim.Owner().AddComponent<SettingsPanel>();
    panel._panel = Handle<SceneObject>(dim.Owner());
    panel._soundToggle = Handle<ToggleMobileUI>(sound);
    panel._vibrationToggle = Handle<ToggleMobileUI>(vibration);
    panel._instagramLink = Handle<UrlLink>(link);
    panel._firstInstagramLinkTapReward = Handle<SceneObject>(badge.Owner());
    const Handle<SettingsPanel> panelHandle(panel);
    open.Owner().AddSubscription(open.Clicked().Subscribe([panelHandle](engine::rx::Unit) {
        if (auto* p = panelHandle.Get()) p->Show();
    }));
    close.Owner().AddSubscription(close.Clicked().Subscribe([panelHandle](engine::rx::Unit) {
        if (auto* p = panelHandle.Get()) p->Hide();
    }));
    dim.Owner().SetActive(false);
    out.panel = &panel;

    // Over the settings panel, which stays open beneath it.
    GDPRManager& consent = BuildConsentPanel(root, texts);
    privacyRect.Owner().AddSubscription(
        privacy.Clicked().Subscribe([panel = Handle<SceneObject>(consent.Owner())](engine::rx::Unit) {
            if (auto* p = panel.Get()) {
                p->SetAsLastSibling();
                p->SetActive(true);
            }
        }));
    out.consent = &consent;

    SceneObject& managerObject = root.GetScene().CreateObject("SettingsManager", &root);
    auto& bgm = managerObject.AddComponent<BgmPlayer>();
    auto& manager = managerObject.AddComponent<SettingsManager>();
    manager._settingsPanel = panelHandle;
    manager._bgm = Handle<BgmPlayer>(bgm);
    out.manager = &manager;

    // The offline warning in the free strip along the bottom, under the buttons and their labels:
    // under the top bar it hid the gift bar.
    ui::UiRect& warning = Box(root, "NetworkWarning", 240, 36, 600, 64);
    ImageIn(warning, palette::RED.WithAlpha(0.9f));
    LabelIn(Box(warning.Owner(), "Text", 0, 0, 600, 64), "网络未连接", 40, ui::Color::White());
    warning.Owner().SetActive(false);
    auto& checker = managerObject.AddComponent<NetworkChecker>();
    root.GetScene().CreateObject("NotificationManager").AddComponent<NotificationManager>();
    checker._worningPanel = Handle<SceneObject>(warning.Owner());
    return out;
}

RatingPanel& BuildRatingPanel(SceneObject& root) {
    SceneObject& object = root.GetScene().CreateObject("RatingPanel", &root);
    object.AddComponent<ui::UiRect>();
    auto& rating = object.AddComponent<RatingPanel>();

    // The star dialog (no flow of the game opens it).
    ui::UiRect& dim = Dimmer(object, "StarDialog");
    ui::UiRect& card = Card(dim.Owner(), 140, 700, 800, 600);
    LabelIn(Box(card.Owner(), "Title", 50, 440, 700, 110), "喜欢这个游戏吗？", 60);
    for (int i = 0; i < 5; ++i) {
        ui::UiRect& star =
            CenteredBox(card.Owner(), "Star" + std::to_string(i + 1), 160 + 120.0f * i, 340, 110, 110);
        rating._stars.emplace_back(ButtonIn(star, rating.deactiveStarColor, Picture("settings/panel/star")));
    }
    ui::UiRect& notNow = CenteredBox(card.Owner(), "NotNowBtn", 220, 130, 300, 110);
    rating._notNowBtn =
        Handle<ui::Button>(ButtonIn(notNow, palette::STONE, Picture("settings/panel/button")));
    LabelIn(Box(notNow.Owner(), "Text", 0, 0, 300, 110), "以后再说", 44);
    ui::UiRect& submit = CenteredBox(card.Owner(), "SubmitBtn", 580, 130, 300, 110);
    rating._submitBtn =
        Handle<ui::Button>(ButtonIn(submit, palette::GREEN, Picture("settings/panel/button")));
    LabelIn(Box(submit.Owner(), "Text", 0, 0, 300, 110), "提交", 44, ui::Color::White());
    dim.Owner().SetActive(false);
    rating._panel = Handle<SceneObject>(dim.Owner());

    // The desktop review card: small, at the top, in nobody's way.
    SceneObject& cardObject = root.GetScene().CreateObject("ReviewCard", &object);
    cardObject.AddComponent<ui::UiRect>();
    auto& review = cardObject.AddComponent<ReviewCard>();
    ui::UiRect& reviewCard = Box(cardObject, "Card", 100, 1460, 880, 230);
    ImageIn(reviewCard, ui::Color::White(), Picture("settings/panel/card"));
    ui::UiRect& text = Box(reviewCard.Owner(), "Text", 40, 40, 560, 150);
    LabelIn(text, "感谢支持！欢迎在商店为我们评分", 44).SetAlignment(ui::HAlign::Left, ui::VAlign::Middle);
    ui::UiRect& ok = CenteredBox(reviewCard.Owner(), "OkBtn", 740, 115, 200, 100);
    review._closeBtn = Handle<ui::Button>(ButtonIn(ok, palette::BLUE, Picture("settings/panel/button")));
    LabelIn(Box(ok.Owner(), "Text", 0, 0, 200, 100), "好", 44, ui::Color::White());
    reviewCard.Owner().SetActive(false);
    review._card = Handle<SceneObject>(reviewCard.Owner());
    return rating;
}

}  // namespace game::settings
