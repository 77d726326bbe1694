// The day flags are keyed by day-of-year number only and never removed, so a day recorded in one
// year still counts as a start on that day in later years. That only matters while the login count
// is below 2, which in practice means the first two start days.
#include "game/sdk/korvo_utils_inner.h"

#include <string>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "game/sdk/korvo_analytics_manager.h"
#include "game/sdk/korvo_utils.h"
#include "game/sdk/static_strings_event.h"
#include "game/sdk/static_strings_prefs.h"

namespace game::sdk {

void KorvoUtilsInner::Check2DaysLogin() {
    using engine::Format;
    using engine::Log;
    const int count = KorvoUtils::GetPrefsIntByKey(StaticStringsPrefs::KorvoLoginCount, 0);
    if (count == 2) {
        Log::Info("已经符合条件上报过了，不进行后续判断");
        return;
    }
    isFirstDayLogin = true;
    const CalendarTime today = KorvoUtils::Now();
    const std::string todayKey = std::to_string(DayOfYear(today));
    Log::Info(Format("todayKey : {}", todayKey));
    if (KorvoUtils::GetPrefsIntByKey(todayKey, 0) == 0) {
        Log::Info("今天为首次登陆");
        KorvoUtils::SavePrefsIntByKeyValue(todayKey, 1);
        const std::string lastDay = std::to_string(PreviousDayOfYear(today));
        Log::Info(Format("lastDay : {}", lastDay));
        if (count == 1 && KorvoUtils::GetPrefsIntByKey(lastDay, 0) == 1) {
            Log::Info("次日启动：之前没有上报过，符合条件。可以上报");
            isFirstDayLogin = false;
            KorvoAnalyticsManager::Instance()->LogEvent(
                KorvoLogType::Tenjin, StaticStringsEvent::Event_Tenjin_KRInner_NewUserNextDayLogin);
        }
        Log::Info("本地保存登陆天数+1");
        KorvoUtils::SavePrefsIntByKeyValue(StaticStringsPrefs::KorvoLoginCount, count + 1);
    }
    Log::Info(isFirstDayLogin ? "是第一天登录" : "不 是第一天登录");
}

void KorvoUtilsInner::SaveFirstLoginTime() {
    if (KorvoUtils::IfFirstCheckPrefs(StaticStringsPrefs::FirstLoginFlag))
        KorvoUtils::SaveCurrTime2Prefs(StaticStringsPrefs::FirstLoginTime);
}

}  // namespace game::sdk
