// GlobalConfig: the edition's locale switches and the day title of a level. The game is built as
// its Chinese edition, so every localised text is the Chinese one on every device: DAY(12) is
// "第12天". LocalizationText is the game's fixed vocabulary, one struct per key with EN() and CN().
#pragma once

#include <string>

namespace game::settings {

class GlobalConfig {
public:
    GlobalConfig() = delete;
    // The device's system language is Japanese (read from the installed device information).
    static bool IsLocaleJP();
    // Build constant of the Chinese edition.
    static constexpr bool IsLocaleCN() { return true; }
    static std::string DAY(int day);
};

namespace LocalizationText {

struct DAY {
    static std::string EN(int day) { return "Day " + std::to_string(day); }
    static std::string CN(int day) { return "第" + std::to_string(day) + "天"; }
};

#define DRAWFIX_LOCALIZED_TEXT(KEY, EN_TEXT, CN_TEXT) \
    struct KEY {                                      \
        static std::string EN() { return EN_TEXT; }   \
        static std::string CN() { return CN_TEXT; }   \
    };
DRAWFIX_LOCALIZED_TEXT(SKIN_PEN, "Pen", "笔")
DRAWFIX_LOCALIZED_TEXT(ALBUM, "Album", "专辑")
DRAWFIX_LOCALIZED_TEXT(LOADING, "Loading", "读取中")
DRAWFIX_LOCALIZED_TEXT(FOLLOW_US, "Follow us", "跟着我们")
// No screen shows the English of the next four; they say what the Chinese says.
DRAWFIX_LOCALIZED_TEXT(OUR_OTHER_GAMES, "Our other games", "我们的其他游戏")
DRAWFIX_LOCALIZED_TEXT(PLAY_FOR_FREE, "Play for free", "免费玩")
DRAWFIX_LOCALIZED_TEXT(PRIVACY_POLICY, "Privacy policy", "隐私政策")
DRAWFIX_LOCALIZED_TEXT(PLAY, "Play", "玩")
DRAWFIX_LOCALIZED_TEXT(PLUMWICK, "Plumwick", "Plumwick")
DRAWFIX_LOCALIZED_TEXT(HINT, "Hint", "提示")
DRAWFIX_LOCALIZED_TEXT(GIFT, "Gift", "奖励")
DRAWFIX_LOCALIZED_TEXT(NEW_PEN, "New Pen", "新笔")
DRAWFIX_LOCALIZED_TEXT(GET, "Get", "获得")
#undef DRAWFIX_LOCALIZED_TEXT

}  // namespace LocalizationText

}  // namespace game::settings
