// Build settings of the SDK layer: the ids the publisher and the ad and analytics services issue,
// and the format switches. The service keys themselves are not compiled in; they are settings
// (sdk_settings.h), read through the functions at the end.
#pragma once

#include <string>

namespace game::sdk::StaticStringsKey {

inline constexpr const char* TOPON_APPID = "a61f3c0e2d9b47";
inline constexpr const char* KORVO_SDK_APPID = TOPON_APPID;
inline constexpr const char* IntersUnitId = "b61f3c0f4a8e21";
inline constexpr const char* KORVO_SDK_INTERID = IntersUnitId;
inline constexpr const char* RewardVideoUnitId = "b61f3c10c7d352";
inline constexpr const char* KORVO_SDK_REWARDID = RewardVideoUnitId;
inline constexpr const char* NativeUnitId = "";
inline constexpr const char* OpenscreenId = "";
inline constexpr const char* NativeBannerUnitId = "";
inline constexpr const char* KORVO_SDK_BANNERID = "";
inline constexpr const char* KORVO_SDK_NATIVEID = "";
inline constexpr const char* KORVO_SDK_SPLASHID = "";
inline constexpr const char* GADValue = "ca-app-pub-4907311526830155~8203416579";

inline constexpr bool BannerSwitch = false;
inline constexpr bool InterSwitch = true;
inline constexpr bool RewardSwitch = true;
inline constexpr bool NativeSwitch = false;
inline constexpr bool SplashSwitch = false;

inline constexpr const char* APPLE_APP_ID = "1573208846";
inline constexpr const char* UMENG_CHANNELID = "desktop";
inline constexpr const char* REVIEW_URL = "itms-apps://itunes.apple.com/app/id1573208846?action=write-review";

inline constexpr const char* BunldId_CN = "";
inline constexpr const char* ScriptingDefineSymbols_CN = ";";
inline constexpr const char* BunldId_US = "";
inline constexpr const char* ScriptingDefineSymbols_US = "";

// The keys, from the installed SdkSettings (empty when none is set).
std::string TOPON_APPKEY();
inline std::string KORVO_SDK_APPKEY() {
    return TOPON_APPKEY();
}
std::string UMENG_APPKEY();
std::string GA_gameKey();
std::string GA_secretKey();
std::string TENJIN_KEY();

}  // namespace game::sdk::StaticStringsKey
