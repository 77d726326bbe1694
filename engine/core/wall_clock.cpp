// Local time conversions go through the C library's time-zone database (TZ, /etc/localtime). mktime
// alone is vague about moments that a daylight-saving change skips or repeats, so the conversion
// tries the offsets in force half a day either side and keeps what reads back as asked.
#include "engine/core/wall_clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace engine {
namespace {

// Moments reach the C library as time_t. A 32-bit one ends in January 2038, within the dates
// --now and the reminders accept, and would wrap silently; 32-bit Android has no 64-bit time_t
// to switch to, so such a build must stop here rather than misdate.
static_assert(sizeof(std::time_t) >= 8, "the wall clock needs a 64-bit time_t");

bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m) {
    static constexpr int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : DAYS[m - 1];
}

// Seconds since the epoch of the fields read as UTC (days from civil, proleptic Gregorian).
std::int64_t FieldsAsUtc(const LocalDateTime& t) {
    const std::int64_t y = t.month <= 2 ? t.year - 1 : t.year;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t mp = (t.month + 9) % 12;
    const std::int64_t doy = (153 * mp + 2) / 5 + t.day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const std::int64_t days = era * 146097 + doe - 719468;
    return days * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

long OffsetAt(std::int64_t epoch) {
    const std::time_t tt = static_cast<std::time_t>(epoch);
    std::tm tm{};
    localtime_r(&tt, &tm);
    return tm.tm_gmtoff;
}

bool ReadsAs(std::int64_t epoch, const LocalDateTime& t) {
    return EpochSecondsToLocal(epoch) == t;
}

bool ParseInt(std::string_view s, int& out) {
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return !s.empty();
}

}  // namespace

Result<LocalDateTime> ParseLocalDateTime(std::string_view text) {
    const std::string quoted = "'" + std::string(text) + "'";
    // YYYY-MM-DDTHH:MM:SS
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':') {
        return Error(quoted + " is not a local date and time of the form YYYY-MM-DDTHH:MM:SS");
    }
    LocalDateTime t;
    if (!ParseInt(text.substr(0, 4), t.year) || !ParseInt(text.substr(5, 2), t.month) ||
        !ParseInt(text.substr(8, 2), t.day) || !ParseInt(text.substr(11, 2), t.hour) ||
        !ParseInt(text.substr(14, 2), t.minute) || !ParseInt(text.substr(17, 2), t.second)) {
        return Error(quoted + " is not a local date and time of the form YYYY-MM-DDTHH:MM:SS");
    }
    if (t.year < 1970) return Error(quoted + ": the year is before 1970");
    if (t.month < 1 || t.month > 12) return Error(quoted + ": the month is not 01..12");
    if (t.day < 1 || t.day > DaysInMonth(t.year, t.month))
        return Error(quoted + ": the month has no such day");
    if (t.hour > 23) return Error(quoted + ": the hour is not 00..23");
    if (t.minute > 59) return Error(quoted + ": the minute is not 00..59");
    if (t.second > 59) return Error(quoted + ": the second is not 00..59");
    t.dayOfWeek = EpochSecondsToLocal(LocalToEpochSeconds(t)).dayOfWeek;
    return t;
}

std::string FormatLocalDateTime(const LocalDateTime& t) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    return buffer;
}

std::int64_t LocalToEpochSeconds(const LocalDateTime& moment) {
    tzset();
    const std::int64_t asUtc = FieldsAsUtc(moment);
    const long before = OffsetAt(asUtc - 43200);
    const long after = OffsetAt(asUtc + 43200);
    const std::int64_t first = asUtc - before;  // with the earlier offset
    const std::int64_t second = asUtc - after;  // with the later one
    const bool firstOk = ReadsAs(first, moment);
    const bool secondOk = ReadsAs(second, moment);
    if (firstOk && secondOk) return first < second ? first : second;
    if (firstOk) return first;
    if (secondOk) return second;
    // Skipped by a jump forward: the earlier offset lands where the clock reads after the jump.
    return first;
}

LocalDateTime EpochSecondsToLocal(std::int64_t epochSeconds) {
    const std::time_t tt = static_cast<std::time_t>(epochSeconds);
    std::tm tm{};
    localtime_r(&tt, &tm);
    LocalDateTime t;
    t.year = tm.tm_year + 1900;
    t.month = tm.tm_mon + 1;
    t.day = tm.tm_mday;
    t.hour = tm.tm_hour;
    t.minute = tm.tm_min;
    t.second = tm.tm_sec;
    t.dayOfWeek = static_cast<DayOfWeek>(tm.tm_wday);
    return t;
}

WallClock::WallClock() = default;

WallClock::WallClock(std::int64_t startEpochSeconds, ElapsedSource elapsed)
    : _system(false), _start(startEpochSeconds), _elapsed(std::move(elapsed)) {
    if (!_elapsed) {
        const auto t0 = std::chrono::steady_clock::now();
        _elapsed = [t0] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        };
    }
}

WallClock WallClock::StartingAt(const LocalDateTime& start, ElapsedSource elapsed) {
    return WallClock(LocalToEpochSeconds(start), std::move(elapsed));
}

double WallClock::NowEpochSeconds() const {
    if (_system) {
        return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    }
    return static_cast<double>(_start) + _elapsed();
}

LocalDateTime WallClock::Now() const {
    const double now = NowEpochSeconds();
    return EpochSecondsToLocal(static_cast<std::int64_t>(now < 0 ? now - 1 : now));
}

}  // namespace engine
