/*
 * Tests whether the system language is Japanese, answering false when no DeviceInfo service is
 * installed, and builds day labels in the Chinese wording whatever that language is.
 */
#include "game/settings/global_config.h"

#include "engine/core/service.h"
#include "engine/platform/device_info.h"

namespace game::settings {

bool GlobalConfig::IsLocaleJP() {
    const auto* device = engine::Service<engine::platform::DeviceInfo>::TryGet();
    return device && device->SystemLanguage() == "Japanese";
}

std::string GlobalConfig::DAY(int day) {
    return LocalizationText::DAY::CN(day);
}

}  // namespace game::settings
