// WallClock: local date and time for login days and reminders. Installed as a Service by the app;
// it reads the system clock, or starts at a given moment (the `--now` option) and then runs with a
// source of elapsed seconds: real time, or the engine's time driver so that tests step it.
// Conversions use the process's local time zone, daylight-saving changes included.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/result.h"

namespace engine {

enum class DayOfWeek { Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

// A local calendar moment, to the second.
struct LocalDateTime {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;   // 0..23
    int minute = 0;
    int second = 0;
    DayOfWeek dayOfWeek = DayOfWeek::Thursday;  // filled by conversions; ignored as input

    friend bool operator==(const LocalDateTime& a, const LocalDateTime& b) {
        return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
               a.minute == b.minute && a.second == b.second;
    }
};

// "YYYY-MM-DDTHH:MM:SS" of local time; the error names what is wrong with the text.
Result<LocalDateTime> ParseLocalDateTime(std::string_view text);
// The same form back.
std::string FormatLocalDateTime(const LocalDateTime& moment);

// Seconds since the epoch of a local moment. A moment that a daylight-saving jump skips is taken as
// the clock would read it after the jump; one that occurs twice is its first occurrence.
std::int64_t LocalToEpochSeconds(const LocalDateTime& moment);
// The local moment of seconds since the epoch, with its day of the week.
LocalDateTime EpochSecondsToLocal(std::int64_t epochSeconds);

class WallClock {
public:
    using ElapsedSource = std::function<double()>;  // seconds elapsed since the clock started

    // The system clock.
    WallClock();
    // Starts at `start` and then moves by what `elapsed` reports (real time when empty).
    WallClock(std::int64_t startEpochSeconds, ElapsedSource elapsed);
    static WallClock StartingAt(const LocalDateTime& start, ElapsedSource elapsed = {});

    // Seconds since the epoch, now (fractions from the source are kept).
    double NowEpochSeconds() const;
    // Local date and time now.
    LocalDateTime Now() const;
    // True when the clock follows the system clock rather than a given start.
    bool IsSystem() const { return _system; }

private:
    bool _system = true;
    std::int64_t _start = 0;
    ElapsedSource _elapsed;
};

}  // namespace engine
