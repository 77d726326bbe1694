/*
 * Checks that label text, fonts and caption pictures take their Chinese form whatever language the
 * device reports. The objects are built by hand in a bare engine, and the localizers do their work
 * during a single step. Their fields therefore have to be filled before that step.
 */
#include "game/settings/text_localizer.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/service.h"
#include "engine/platform/device_info.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"

namespace game::settings {
namespace {

TEST(Localisation, LabelsAndCaptionsTakeTheChineseFormOnEveryDevice) {
    // Neither language is Chinese, so a Chinese result cannot have come from the device's setting.
    for (const char* language : {"English", "Japanese"}) {
        SCOPED_TRACE(language);
        auto device = std::make_unique<engine::platform::FixedDeviceInfo>();
        // Set while the pointer still has its concrete type, before the device is handed to the
        // service.
        device->language = language;
        engine::ScopedService<engine::platform::DeviceInfo> installed(std::move(device));
        engine::ScopedService<engine::Engine> engine{std::make_unique<engine::Engine>()};

        engine::SceneObject& hint = engine::CreateObject("Hint");
        auto& label = hint.AddComponent<engine::ui::TextLabel>("Hint");
        auto& localizer = hint.AddComponent<TextLocalizer>();
        localizer.TextEN = "Hint";
        localizer.TextCN = "提示";
        // This object has only the font localizer: its font must change to CN while its text stays
        // "120".
        engine::SceneObject& fontOnly = engine::CreateObject("Coins");
        auto& coins = fontOnly.AddComponent<engine::ui::TextLabel>("120");
        fontOnly.AddComponent<TextFontLocalizer>();

        // Each call makes a separate texture with its own width, so the three sprites cannot be
        // mistaken for one another.
        auto texture = [](int w) {
            return std::make_shared<engine::render::Texture>(engine::render::Texture::Create(w, 1));
        };
        engine::SceneObject& caption = engine::CreateObject("Caption");
        auto& telop = caption.AddComponent<engine::ui::Image>();
        auto& after = engine::CreateObject("CaptionAfter").AddComponent<engine::ui::Image>();
        auto& swap = caption.AddComponent<TelopLocalization>();
        swap._telop = engine::Handle<engine::ui::Image>(telop);
        swap._telopAfter = engine::Handle<engine::ui::Image>(after);
        // The Japanese picture is supplied too, so that the Chinese one is a real choice between
        // two.
        swap._jpSprite.texture = texture(1);
        swap._chinaSprite.texture = texture(2);
        swap._chinaSpriteAfter.texture = texture(3);

        engine->Step();
        EXPECT_EQ(label.Text(), "提示");
        EXPECT_EQ(label.Font(), "CN");
        EXPECT_EQ(coins.Text(), "120");
        EXPECT_EQ(coins.Font(), "CN");
        EXPECT_EQ(telop.GetSprite(), swap._chinaSprite);
        EXPECT_EQ(after.GetSprite(), swap._chinaSpriteAfter);
    }
}

}  // namespace
}  // namespace game::settings
