/*
 * Each function returns its own copy of one key, looked up through SdkSettings::Current() at the
 * time of the call, so nothing is cached here.
 */
#include "game/sdk/static_strings_key.h"

#include "game/sdk/sdk_settings.h"

namespace game::sdk::StaticStringsKey {

std::string TOPON_APPKEY() {
    return SdkSettings::Current().adAppKey;
}
std::string UMENG_APPKEY() {
    return SdkSettings::Current().umengAppKey;
}
std::string GA_gameKey() {
    return SdkSettings::Current().gaGameKey;
}
std::string GA_secretKey() {
    return SdkSettings::Current().gaSecretKey;
}
std::string TENJIN_KEY() {
    return SdkSettings::Current().tenjinKey;
}

}  // namespace game::sdk::StaticStringsKey
