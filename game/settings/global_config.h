// GlobalConfig: the edition's locale switches and the day title of a level. The game is built as
// its Chinese edition, so the day title is the Chinese one on every device: DAY(12) is "第12天".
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
}  // namespace LocalizationText

}  // namespace game::settings
