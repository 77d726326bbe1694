/*
 * Checks local date and time handling: a clock that adds elapsed seconds to a starting moment,
 * strict parsing with readable errors, and conversion to and from epoch seconds. Results that
 * depend on the time zone are pinned by a TimeZone object at the top of the test, before any
 * conversion. Elapsed time comes from a plain variable or from the engine's driver, so no test
 * waits for real time to pass.
 */
#include "engine/core/wall_clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "engine/core/engine.h"

using engine::DayOfWeek;
using engine::LocalDateTime;

namespace {

// Runs a test in a given time zone and puts the old one back.
class TimeZone {
public:
    // TZ belongs to the whole process, so the change reaches all code that runs while this object
    // lives. The old value is copied because setenv may invalidate the pointer getenv returned.
    explicit TimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) _old = old;
        setenv("TZ", zone, 1);
        // Makes the C library read TZ again; without it, conversions could go on using the former
        // zone.
        tzset();
    }
    ~TimeZone() {
        // An unset TZ is not the same as an empty one, so it has to be removed again rather than
        // set to "".
        if (_old)
            setenv("TZ", _old->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> _old;
};

// Shortcut for texts known to parse; the tests of bad input call ParseLocalDateTime themselves to
// read the error.
LocalDateTime At(const char* text) {
    return engine::ParseLocalDateTime(text).value();
}

}  // namespace

TEST(WallClock, HelloNow) {
    TimeZone zone("Asia/Shanghai");
    // The clock's lambda holds this by reference, so it has to outlive the clock.
    double fakeElapsed = 0;
    engine::WallClock clock =
        engine::WallClock::StartingAt(At("2026-12-24T23:59:30"), [&] { return fakeElapsed; });
    EXPECT_EQ(engine::FormatLocalDateTime(clock.Now()), "2026-12-24T23:59:30");
    EXPECT_EQ(clock.Now().dayOfWeek, DayOfWeek::Thursday);
    // The source gives total seconds since the start, not a step: 23:59:30 plus 45 passes midnight
    // to 00:00:15, and the weekday moves along.
    fakeElapsed = 45;
    EXPECT_EQ(engine::FormatLocalDateTime(clock.Now()), "2026-12-25T00:00:15");
    EXPECT_EQ(clock.Now().dayOfWeek, DayOfWeek::Friday);
    EXPECT_FALSE(clock.IsSystem());
    EXPECT_TRUE(engine::WallClock().IsSystem());
}

TEST(WallClock, ParsesOnlyRealLocalMoments) {
    struct Case {
        const char* text;
        // Only a part of the expected message, looked up with find.
        const char* error;  // nullptr: parses
    };
    const Case cases[] = {
        {"2026-02-28T08:00:00", nullptr},
        {"2028-02-29T23:59:59", nullptr},
        {"2026-02-29T08:00:00", "no such day"},
        {"2026-13-01T08:00:00", "month"},
        {"2026-01-01T24:00:00", "hour"},
        {"2026-01-01T10:60:00", "minute"},
        {"2026-01-01T10:00:60", "second"},
        {"2026-1-01T10:00:00", "of the form"},
        {"2026-01-01 10:00:00", "of the form"},
        {"2026-01-01T10:00:0x", "of the form"},
        {"", "of the form"},
        {"1969-12-31T23:59:59", "before 1970"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        engine::Result<LocalDateTime> r = engine::ParseLocalDateTime(c.text);
        if (!c.error) {
            ASSERT_TRUE(r.ok()) << r.error();
            EXPECT_EQ(engine::FormatLocalDateTime(*r), c.text);
        } else {
            ASSERT_FALSE(r.ok());
            EXPECT_NE(r.error().find(c.error), std::string::npos) << r.error();
            // The message must also quote the rejected text.
            EXPECT_NE(r.error().find(c.text), std::string::npos) << r.error();
        }
    }
}

TEST(WallClock, ConvertsAcrossDaylightSavingChanges) {
    TimeZone zone("Europe/Berlin");
    struct Case {
        const char* local;
        std::int64_t epoch;
        // Differs from local only where the local time does not exist.
        const char* readsBack;
    };
    // The skipped 02:30 counts with the winter offset, 01:30 UTC, which reads back in summer time
    // as 03:30. The doubled 02:30 counts with the summer offset, 00:30 UTC.
    const Case cases[] = {
        {"2026-01-15T12:00:00", 1768474800, "2026-01-15T12:00:00"},  // CET, +1
        {"2026-07-15T12:00:00", 1784109600, "2026-07-15T12:00:00"},  // CEST, +2
        // Skipped by the spring jump (02:00 -> 03:00): taken as the clock reads after it.
        {"2026-03-29T02:30:00", 1774747800, "2026-03-29T03:30:00"},
        // Occurs twice in the autumn (03:00 -> 02:00): the first, still in summer time.
        {"2026-10-25T02:30:00", 1792888200, "2026-10-25T02:30:00"},
        // Past what a 32-bit time_t holds (January 2038).
        {"2040-07-15T12:00:00", 2225959200, "2040-07-15T12:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.local);
        const std::int64_t epoch = engine::LocalToEpochSeconds(At(c.local));
        EXPECT_EQ(epoch, c.epoch);
        EXPECT_EQ(engine::FormatLocalDateTime(engine::EpochSecondsToLocal(epoch)), c.readsBack);
    }
    // A day over the spring change is 23 hours long.
    EXPECT_EQ(engine::LocalToEpochSeconds(At("2026-03-30T00:00:00")) -
                  engine::LocalToEpochSeconds(At("2026-03-29T00:00:00")),
              23 * 3600);
}

TEST(WallClock, RunsWithTheEnginesTimeDriver) {
    TimeZone zone("UTC");
    engine::ScopedService<engine::Engine> engine{std::make_unique<engine::Engine>()};
    engine::WallClock clock =
        engine::WallClock::StartingAt(At("2026-05-01T09:00:00"), engine::RealtimeElapsedSource(*engine));
    // The driver moves time by a fixed step of 1/60 s, so 120 frames are the two seconds seen
    // below.
    engine->StepFrames(120);
    EXPECT_EQ(engine::FormatLocalDateTime(clock.Now()), "2026-05-01T09:00:02");
    // The player leaves for an hour: real time moves without frames.
    static_cast<engine::FixedStepDriver&>(engine->Driver()).AdvanceRealtime(3600);
    // The hour adds to the two seconds already run, though no frame was stepped.
    EXPECT_EQ(engine::FormatLocalDateTime(clock.Now()), "2026-05-01T10:00:02");
}
