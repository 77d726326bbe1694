// The SDK layer's analytics vocabulary: Umeng event ids ("Sort"), Umeng parameter names and the
// Tenjin event names.
#pragma once

namespace game::sdk::StaticStringsEvent {

// The text on the right is what identifies an event. Renaming a constant leaves reports unchanged,
// while editing its text makes a different event of it.
inline constexpr const char* Event_Tenjin_KRInner_NewUserNextDayLogin = "next_day_login";
inline constexpr const char* Event_Tenjin_KRInner_NewUserPassLevelX = "new_user_pass_level";
inline constexpr const char* Event_Tenjin_KRInner_NewUserAdsCount = "new_user_ads_count";
inline constexpr const char* Event_Sort_KRInner_iv_ad_show = "iv_ad_show";
// This ends in "failed" but the rv counterpart below ends in "fail", so one name cannot be derived
// from the other by swapping the prefix.
inline constexpr const char* Event_Sort_KRInner_iv_ad_show_failed = "iv_ad_show_failed";
inline constexpr const char* Event_Sort_KRInner_rv_ad_show = "rv_ad_show";
inline constexpr const char* Event_Sort_KRInner_rv_ad_show_fail = "rv_ad_show_fail";
// A parameter name, marked by Type where the event ids have Sort; it is not an event to send by
// itself.
inline constexpr const char* Event_Type_KRInner_ad_position = "ad_position";
inline constexpr const char* Event_Sort_KRInner_ad_button_show = "ad_button_show";
inline constexpr const char* Event_Sort_KRInner_ad_button_click = "ad_button_click";
// The four isready names combine rv or iv with failure or success, so a readiness check has to
// pick by both ad kind and outcome.
inline constexpr const char* Event_Sort_KRInner_isready_rv_failure = "isready_rv_failure";
inline constexpr const char* Event_Sort_KRInner_isready_rv_success = "isready_rv_success";
inline constexpr const char* Event_Sort_KRInner_isready_iv_failure = "isready_iv_failure";
inline constexpr const char* Event_Sort_KRInner_isready_iv_success = "isready_iv_success";
inline constexpr const char* Event_Sort_KRInner_ivrv_ad_show = "ivrv_ad_show";
inline constexpr const char* Event_Sort_na_ad_show = "na_ad_show";
inline constexpr const char* Event_Sort_bn_ad_show = "bn_ad_show";
inline constexpr const char* Event_Sort_stage_start = "stage_start";
inline constexpr const char* Event_Sort_stage_time = "stage_time";
inline constexpr const char* Event_Sort_stage_failure = "stage_failure";
inline constexpr const char* Event_Sort_stage_success = "stage_success";
inline constexpr const char* Event_Sort_stage_level = "stage_level";
inline constexpr const char* Event_Sort_time_long = "time_long";

}  // namespace game::sdk::StaticStringsEvent
