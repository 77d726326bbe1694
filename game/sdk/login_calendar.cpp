/*
 * Turns calendar fields into day-of-year numbers, elapsed minutes and a fixed 19-character text,
 * and reads that text back. Parsing checks the shape, then the digits, then the ranges, so a
 * CalendarTime it returns names a real date. The arithmetic functions make no such check and rely
 * on the caller for valid fields.
 */
#include "game/sdk/login_calendar.h"

#include <cstdio>

#include "engine/core/format.h"

namespace game::sdk {
namespace {

int DaysInMonth(int year, int month) {
    static constexpr int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : DAYS[month - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
std::int64_t DaysFromCivil(int y, int m, int d) {
    // January and February count as months of the previous year, which puts the leap day at the
    // end of the counted year. For 1970-01-01 that gives y 1969, era 4, yoe 369, doy 306 and doe
    // 135080, so the result is 584388 + 135080 - 719468 = 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = static_cast<int>(y - era * 400);
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

bool IsValid(const CalendarTime& t) {
    // The month range must be tested before DaysInMonth runs, since month - 1 indexes its table.
    return t.year >= 1 && t.year <= 9999 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
           t.day <= DaysInMonth(t.year, t.month) && t.hour >= 0 && t.hour <= 23 && t.minute >= 0 &&
           t.minute <= 59 && t.second >= 0 && t.second <= 59;
}

}  // namespace

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DayOfYear(const CalendarTime& t) {
    int day = t.day;
    for (int m = 1; m < t.month; ++m) day += DaysInMonth(t.year, m);
    return day;
}

int PreviousDayOfYear(const CalendarTime& t) {
    // 1 January has no earlier day in its own year, so the length of the year before is the
    // answer: 1 January 2021 gives 366.
    if (t.month == 1 && t.day == 1) return IsLeapYear(t.year - 1) ? 366 : 365;
    return DayOfYear(t) - 1;
}

double MinutesBetween(const CalendarTime& from, const CalendarTime& to) {
    auto seconds = [](const CalendarTime& t) {
        return DaysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
    };
    return static_cast<double>(seconds(to) - seconds(from)) / 60.0;
}

std::string FormatStoredTime(const CalendarTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    return text;
}

engine::Result<CalendarTime> ParseStoredTime(std::string_view text) {
    // Fixed width, digits only: anything looser would accept texts a tampered store made up.
    const auto bad = [&] { return engine::Error(engine::Format("not a stored date and time: '{}'", text)); };
    // The length test comes first and keeps the fixed indexes after it within the text.
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || (text[10] != ' ' && text[10] != 'T') ||
        text[13] != ':' || text[16] != ':')
        return bad();
    auto number = [&](std::size_t at, std::size_t width, int& out) {
        out = 0;
        for (std::size_t i = at; i < at + width; ++i) {
            if (text[i] < '0' || text[i] > '9') return false;
            out = out * 10 + (text[i] - '0');
        }
        return true;
    };
    CalendarTime t;
    // IsValid runs last, once all six fields are filled; it turns down 2023-02-29, whose digits
    // parse.
    if (!number(0, 4, t.year) || !number(5, 2, t.month) || !number(8, 2, t.day) || !number(11, 2, t.hour) ||
        !number(14, 2, t.minute) || !number(17, 2, t.second) || !IsValid(t))
        return bad();
    return t;
}

}  // namespace game::sdk
