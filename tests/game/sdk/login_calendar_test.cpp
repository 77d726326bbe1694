/*
 * Checks the calendar arithmetic behind login days: the day number within a year, the number of
 * the day before, the minutes between two moments, and the text form in which a time is stored.
 * The functions are called directly on literal dates, with no engine or clock, so the cases
 * concentrate on year ends, leap years and malformed text.
 */
#include "game/sdk/login_calendar.h"

#include <gtest/gtest.h>

using game::sdk::CalendarTime;

namespace {
CalendarTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return CalendarTime{.year = y, .month = mo, .day = d, .hour = h, .minute = mi, .second = s};
}
}  // namespace

TEST(LoginCalendar, DayOfYearAndTheDayBeforeAcrossYearEndsAndLeapYears) {
    struct Case {
        CalendarTime date;
        int dayOfYear, previous;
    };
    // 1 March is day 31 + 29 + 1 = 61 in 2024 and 31 + 28 + 1 = 60 in 2027. On 1 January the day
    // before is the length of the previous year, not 0.
    const Case cases[] = {
        {At(2027, 1, 1), 1, 365},  // the year that ended was not a leap year
        {At(2025, 1, 1), 1, 366},  // 2024 was
        {At(2101, 1, 1), 1, 365},  // 2100 is not (century)
        {At(2001, 1, 1), 1, 366},  // 2000 is (400 rule)
        {At(2024, 3, 1), 61, 60},  // leap day before it
        {At(2027, 3, 1), 60, 59}, {At(2024, 12, 31), 366, 365}, {At(2027, 12, 31), 365, 364},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(game::sdk::FormatStoredTime(c.date));
        EXPECT_EQ(game::sdk::DayOfYear(c.date), c.dayOfYear);
        EXPECT_EQ(game::sdk::PreviousDayOfYear(c.date), c.previous);
    }
}

TEST(LoginCalendar, MinutesCountCalendarFieldsAcrossMonthsYearsAndBackwards) {
    EXPECT_DOUBLE_EQ(game::sdk::MinutesBetween(At(2027, 3, 1, 10), At(2027, 3, 2, 10)), 1440.0);
    EXPECT_DOUBLE_EQ(game::sdk::MinutesBetween(At(2027, 3, 1, 10), At(2027, 3, 2, 9, 59, 59)),
                     1440.0 - 1.0 / 60);
    // 29 February 2024 lies between the two, which makes two days instead of one.
    EXPECT_DOUBLE_EQ(game::sdk::MinutesBetween(At(2024, 2, 28, 12), At(2024, 3, 1, 12)), 2 * 1440.0);
    EXPECT_DOUBLE_EQ(game::sdk::MinutesBetween(At(2026, 12, 31, 23, 30), At(2027, 1, 1, 0, 30)), 60.0);
    // An earlier second date gives a negative number, not an absolute distance.
    EXPECT_LT(game::sdk::MinutesBetween(At(2027, 3, 2), At(2027, 3, 1)), 0.0);
}

TEST(LoginCalendar, StoredTimeRoundTripsAndRejectsAnythingElse) {
    const CalendarTime t = At(2027, 3, 1, 9, 5, 7);
    EXPECT_EQ(game::sdk::FormatStoredTime(t), "2027-03-01 09:05:07");
    EXPECT_EQ(game::sdk::ParseStoredTime("2027-03-01 09:05:07").value(), t);
    // A T between date and time is read like the space, though formatting writes the space.
    EXPECT_EQ(game::sdk::ParseStoredTime("2027-03-01T09:05:07").value(), t);
    for (const char* bad :
         {"", "3/1/2027 9:05:07 AM", "2027-02-29 00:00:00", "2027-13-01 00:00:00", "2027-03-01 24:00:00",
          "2027-03-01 09:05:07 ", "20x7-03-01 09:05:07", "garbage"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(game::sdk::ParseStoredTime(bad).ok());
    }
    // The same day and month that were refused for 2027 are valid in a leap year.
    EXPECT_TRUE(game::sdk::ParseStoredTime("2024-02-29 00:00:00").ok());
}
