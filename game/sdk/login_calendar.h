// Calendar arithmetic behind the login-day bookkeeping and the 24-hour new-player window: day of
// the year, the day before, and the text form of a stored local date and time. Pure functions on
// local calendar fields; the current time itself comes from the injectable wall clock.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/result.h"
#include "engine/core/wall_clock.h"

namespace game::sdk {

// A local date and time as the player's calendar shows it; the wall clock's own type.
using CalendarTime = engine::LocalDateTime;

bool IsLeapYear(int year);
// 1 for 1 January, 365 or 366 for 31 December.
int DayOfYear(const CalendarTime& t);
// The day-of-year number of the calendar day before t: 365 or 366 on 1 January, after the year
// that ended.
int PreviousDayOfYear(const CalendarTime& t);

// Minutes from `from` to `to` on the calendar, fractions included; negative when the clock was set
// back. Like the phone code, it counts calendar fields and ignores daylight-saving changes.
double MinutesBetween(const CalendarTime& from, const CalendarTime& to);

// The stored form of a first-login time: "YYYY-MM-DD HH:MM:SS".
std::string FormatStoredTime(const CalendarTime& t);
// Reads the stored form back (a 'T' in place of the blank is accepted too); any other text, or a
// date that does not exist, is an error naming the text.
engine::Result<CalendarTime> ParseStoredTime(std::string_view text);

// What a missing first-login time reads as: 1 January 1990, 00:00:00.
inline constexpr CalendarTime MISSING_STORED_TIME{.year = 1990, .month = 1, .day = 1};

}  // namespace game::sdk
