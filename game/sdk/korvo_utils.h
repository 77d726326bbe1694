// The SDK layer's own preference conventions and small utilities. Every SDK value is stored under
// "Korvo_" + key, and every SDK write is flushed to disk at once. Local date and time come only from
// the installed wall clock (engine::Service<engine::WallClock>).
#pragma once

#include <string>
#include <string_view>

#include "engine/core/result.h"
#include "game/sdk/login_calendar.h"

namespace game::sdk {

enum class KorvoLogType : int;

class KorvoUtils {
public:
    // Reads the integer under "Korvo_" + key; the default when absent.
    static int GetPrefsIntByKey(std::string_view key, int defaultValue = 0);
    // Writes the integer and flushes the store at once.
    static void SavePrefsIntByKeyValue(std::string_view key, int newValue);
    static std::string GetPrefsStringByKey(std::string_view key, std::string_view defaultValue = {});
    static void SavePrefsStringByKeyValue(std::string_view key, std::string_view newValue);

    // Stores the current local date and time in the stored-time form (login_calendar.h).
    static void SaveCurrTime2Prefs(std::string_view key);
    static void SaveCurrTime2PrefsWithStringDate(std::string_view key, std::string_view dateStr);
    // The stored date and time; 1 January 1990 00:00:00 when empty or missing, an error naming the
    // key and the text when the text does not parse (store corruption).
    static engine::Result<CalendarTime> GetDateTimeFromPrefs(std::string_view key);

    // Test-and-set of an SDK integer flag: true when it was 0 (it is 1 afterwards).
    static bool IfFirstCheckPrefs(std::string_view key);
    // The same test-and-set on eventKey; the first time, the event goes out through the analytics fan-out.
    static void LogFirstEvent(KorvoLogType logType, std::string_view eventKey);
    static void InitTenjinFirst();

    // True within 24 hours of the recorded first start, and when none is recorded or what is stored
    // does not read back as a date and time (logged as store corruption).
    static bool isNewUser();

    // The device language's name contains "chinese" (any case).
    static bool IsCN();
    // Links, through the platform's address opener; a refusal is logged.
    static void OpenPrivacyURL();
    static void OpenUrl(std::string_view _url);
    static void JoinQQGroup();
    static void OpenReviewURL();
    // The QQ app's group-card link for a group number and join key (both percent-encoded).
    static std::string QQGroupLink(std::string_view number, std::string_view key);
    static void OpenMoreGames() {}
    static void OpenSystemReviewPop();
    static bool equalDouble(double a, double b) { return a - b > -1e-6 && a - b < 1e-6; }
    static bool FloatEqual(float a, float b) { return a - b > -1e-6f && a - b < 1e-6f; }

    // Local date and time now, from the installed wall clock.
    static CalendarTime Now();
};

}  // namespace game::sdk
