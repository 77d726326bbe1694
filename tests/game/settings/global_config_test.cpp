/*
 * Checks the built-in label texts and the rule that picks a language for the day title. The first
 * test calls the EN and CN functions directly and compares them with literal texts, so no device
 * is involved. The second installs a device with a fixed language and goes through GlobalConfig,
 * which has to answer in Chinese whatever that language is.
 */
#include "game/settings/global_config.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/service.h"
#include "engine/platform/device_info.h"

namespace game::settings {
namespace {

namespace L = LocalizationText;

TEST(Localisation, EveryLabelKeyHasItsEnglishAndChineseText) {
    struct Case {
        const char* key;
        std::string en, cn;
        const char* wantEn;
        const char* wantCn;
    };
    // The day label takes a number and is tried with one and two digits; the other labels take no
    // argument. PLUMWICK is the same in both languages.
    const Case cases[] = {
        {"DAY", L::DAY::EN(1), L::DAY::CN(1), "Day 1", "第1天"},
        {"DAY 12", L::DAY::EN(12), L::DAY::CN(12), "Day 12", "第12天"},
        {"SKIN_PEN", L::SKIN_PEN::EN(), L::SKIN_PEN::CN(), "Pen", "笔"},
        {"ALBUM", L::ALBUM::EN(), L::ALBUM::CN(), "Album", "专辑"},
        {"LOADING", L::LOADING::EN(), L::LOADING::CN(), "Loading", "读取中"},
        {"FOLLOW_US", L::FOLLOW_US::EN(), L::FOLLOW_US::CN(), "Follow us", "跟着我们"},
        {"OUR_OTHER_GAMES", L::OUR_OTHER_GAMES::EN(), L::OUR_OTHER_GAMES::CN(), "Our other games",
         "我们的其他游戏"},
        {"PLAY_FOR_FREE", L::PLAY_FOR_FREE::EN(), L::PLAY_FOR_FREE::CN(), "Play for free", "免费玩"},
        {"PRIVACY_POLICY", L::PRIVACY_POLICY::EN(), L::PRIVACY_POLICY::CN(), "Privacy policy", "隐私政策"},
        {"PLAY", L::PLAY::EN(), L::PLAY::CN(), "Play", "玩"},
        {"PLUMWICK", L::PLUMWICK::EN(), L::PLUMWICK::CN(), "Plumwick", "Plumwick"},
        {"HINT", L::HINT::EN(), L::HINT::CN(), "Hint", "提示"},
        {"GIFT", L::GIFT::EN(), L::GIFT::CN(), "Gift", "奖励"},
        {"NEW_PEN", L::NEW_PEN::EN(), L::NEW_PEN::CN(), "New Pen", "新笔"},
        {"GET", L::GET::EN(), L::GET::CN(), "Get", "获得"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(c.en, c.wantEn);
        EXPECT_EQ(c.cn, c.wantCn);
    }
}

TEST(Localisation, TheDayTitleIsChineseOnEveryDevice) {
    for (const char* language : {"English", "Japanese", "ChineseSimplified"}) {
        SCOPED_TRACE(language);
        // The language is set before the device is moved into the service. The service ends with
        // each pass, so no language carries over to the next.
        auto device = std::make_unique<engine::platform::FixedDeviceInfo>();
        device->language = language;
        engine::ScopedService<engine::platform::DeviceInfo> installed(std::move(device));
        EXPECT_TRUE(GlobalConfig::IsLocaleCN());
        // On a Japanese device both locale checks are true, and the day title must still be the
        // Chinese one.
        EXPECT_EQ(GlobalConfig::IsLocaleJP(), std::string(language) == "Japanese");
        EXPECT_EQ(GlobalConfig::DAY(1), "第1天");
        EXPECT_EQ(GlobalConfig::DAY(197), "第197天");
    }
}

}  // namespace
}  // namespace game::settings
