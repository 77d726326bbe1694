// A stored "FirstLoginTime" that does not parse can only come from a damaged or hand-edited store.
// We log it as corruption and treat the player as NOT new: the new-player window exists to send
// one-time attribution events ("new_user_pass_level", the conversion value), and claiming a veteran
// as a new install would falsify attribution, while missing one event for a real new player costs
// little. The stored text is left as it is, for whoever looks into the store.
#include "game/sdk/korvo_utils.h"

#include <cctype>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/service.h"
#include "engine/platform/device_info.h"
#include "engine/platform/url_opener.h"
#include "engine/prefs/prefs_store.h"
#include "game/sdk/korvo_analytics_manager.h"
#include "game/sdk/sdk_settings.h"
#include "game/sdk/static_strings_key.h"
#include "game/sdk/static_strings_prefs.h"

namespace game::sdk {
namespace {

using engine::Format;
using engine::Log;
using engine::prefs::PrefsStore;

std::string Prefixed(std::string_view key) {
    return Format("{}{}", StaticStringsPrefs::KORVO_PREFIX, key);
}

PrefsStore* Store() {
    PrefsStore* store = engine::Service<PrefsStore>::TryGet();
    if (!store) Log::Error("Korvo: no preferences store installed; SDK values are not kept");
    return store;
}

void FlushNow(PrefsStore& store) {
    // The store reports a run of failed writes once; a full disk must not fill the log as well.
    const bool failingBefore = store.IsFlushFailing();
    if (engine::Result<void> r = store.Flush(); !r && !failingBefore)
        Log::Error(Format("Korvo: flushing the preferences failed: {}", r.error()));
}

}  // namespace

int KorvoUtils::GetPrefsIntByKey(std::string_view key, int defaultValue) {
    PrefsStore* store = Store();
    return store ? store->GetInt(Prefixed(key), defaultValue) : defaultValue;
}

void KorvoUtils::SavePrefsIntByKeyValue(std::string_view key, int newValue) {
    if (PrefsStore* store = Store()) {
        store->SetInt(Prefixed(key), newValue);
        FlushNow(*store);
    }
}

std::string KorvoUtils::GetPrefsStringByKey(std::string_view key, std::string_view defaultValue) {
    PrefsStore* store = Store();
    return store ? store->GetString(Prefixed(key), defaultValue) : std::string(defaultValue);
}

void KorvoUtils::SavePrefsStringByKeyValue(std::string_view key, std::string_view newValue) {
    if (PrefsStore* store = Store()) {
        store->SetString(Prefixed(key), newValue);
        FlushNow(*store);
    }
}

void KorvoUtils::SaveCurrTime2Prefs(std::string_view key) {
    SavePrefsStringByKeyValue(key, FormatStoredTime(Now()));
}

void KorvoUtils::SaveCurrTime2PrefsWithStringDate(std::string_view key, std::string_view dateStr) {
    SavePrefsStringByKeyValue(key, dateStr);
}

engine::Result<CalendarTime> KorvoUtils::GetDateTimeFromPrefs(std::string_view key) {
    const std::string text = GetPrefsStringByKey(key);
    if (text.empty()) return MISSING_STORED_TIME;
    engine::Result<CalendarTime> parsed = ParseStoredTime(text);
    if (!parsed) return engine::Error(Format("Korvo: stored value '{}': {}", Prefixed(key), parsed.error()));
    return parsed;
}

bool KorvoUtils::IfFirstCheckPrefs(std::string_view key) {
    const int was = GetPrefsIntByKey(key, 0);
    SavePrefsIntByKeyValue(key, 1);
    return was == 0;
}

void KorvoUtils::LogFirstEvent(KorvoLogType logType, std::string_view eventKey) {
    if (IfFirstCheckPrefs(eventKey)) KorvoAnalyticsManager::Instance()->LogEvent(logType, eventKey);
}

void KorvoUtils::InitTenjinFirst() {
    KorvoAnalyticsManager::Instance();
    SavePrefsIntByKeyValue(StaticStringsPrefs::HasInitTenjinFirst, 1);
}

bool KorvoUtils::isNewUser() {
    const std::string stored = GetPrefsStringByKey(StaticStringsPrefs::FirstLoginTime);
    if (stored.empty()) {
        Log::Info("存的值为空，为新用户");
        return true;
    }
    const CalendarTime now = Now();
    Log::Info(Format("读取出来的值： {} ， 现在的时间值：{}", stored, FormatStoredTime(now)));
    engine::Result<CalendarTime> first = ParseStoredTime(stored);
    if (!first) {
        // What cannot be read back is as good as never written: no first start is on record.
        Log::Error(
            Format("Korvo: store corruption: '{}' holds '{}', which is not a date and time; the player "
                   "counts as new, as with no first start recorded",
                   Prefixed(StaticStringsPrefs::FirstLoginTime), stored));
        return true;
    }
    if (MinutesBetween(*first, now) >= 1440) {
        Log::Info("不是新用户了");
        return false;
    }
    Log::Info("是新用户");
    return true;
}

bool KorvoUtils::IsCN() {
    const engine::platform::DeviceInfo* device = engine::Service<engine::platform::DeviceInfo>::TryGet();
    if (!device) return false;
    std::string language = device->SystemLanguage();
    for (char& c : language) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return language.find("chinese") != std::string::npos;
}

void KorvoUtils::OpenUrl(std::string_view _url) {
    engine::platform::UrlOpener* opener = engine::Service<engine::platform::UrlOpener>::TryGet();
    if (!opener) {
        Log::Warn(Format("Korvo: no address opener; '{}' is not opened", _url));
        return;
    }
    if (engine::Result<void> r = opener->Open(_url); !r)
        Log::Warn(Format("Korvo: '{}' not opened: {}", _url, r.error()));
}

void KorvoUtils::OpenPrivacyURL() {
    const std::string& url = SdkSettings::Current().privacyPolicyUrl;
    if (url.empty()) {
        Log::Warn("Korvo: no privacy-policy address is set (privacyPolicyUrl)");
        return;
    }
    OpenUrl(url);
}

std::string KorvoUtils::QQGroupLink(std::string_view number, std::string_view key) {
    auto encode = [](std::string_view text) {
        std::string out;
        for (unsigned char c : text) {
            if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~')
                out += static_cast<char>(c);
            else
                out += Format("%{}{}", "0123456789ABCDEF"[c >> 4], "0123456789ABCDEF"[c & 15]);
        }
        return out;
    };
    return Format(
        "mqqapi://card/show_pslcard?src_type=internal&version=1&uin={}&key={}&card_type=group&source=external"
        "&jump_from=webapi",
        encode(number), encode(key));
}

void KorvoUtils::JoinQQGroup() {
    const SdkSettings& s = SdkSettings::Current();
    OpenUrl(QQGroupLink(s.qqGroupNumber, s.qqGroupKey));
}

void KorvoUtils::OpenReviewURL() {
    const engine::platform::DeviceInfo* device = engine::Service<engine::platform::DeviceInfo>::TryGet();
    const std::string link =
        Format("{}{}", StaticStringsKey::REVIEW_URL,
               device ? device->App().identifier : engine::platform::AppInfo{}.identifier);
    Log::Info(Format("Review url = {}", link));
    OpenUrl(link);
}

void KorvoUtils::OpenSystemReviewPop() {
    Log::Info("游戏内跳出评价");
}

CalendarTime KorvoUtils::Now() {
    if (const engine::WallClock* clock = engine::Service<engine::WallClock>::TryGet()) return clock->Now();
    // No clock installed (a tool that never set one up): the system clock is the honest answer.
    return engine::WallClock().Now();
}

}  // namespace game::sdk
