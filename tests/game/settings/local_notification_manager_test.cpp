/*
 * Covers the reminders from the calculation of their times to the file that keeps them.
 * CommonReminderTimes turns the moment of focus loss into seven wall-clock times, and
 * LocalNotificationManager draws a text from a numbered set. Losing focus makes the manager fill
 * the installed service, and regaining it empties the service again. The file tests then read
 * schedules back through FileNotificationSchedule, both good and damaged. Tests that use files put
 * the process id in the name, so parallel runs do not share one.
 */
#include "game/settings/local_notification_manager.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/service.h"
#include "game/settings/local_notification_schedule.h"

namespace game::settings {
namespace {

using engine::LocalDateTime;

// The fields not named here keep their defaults. Nothing is checked, so a test can also build a
// date in the year 10000.
LocalDateTime At(int y, int mo, int d, int h, int mi) {
    return {.year = y, .month = mo, .day = d, .hour = h, .minute = mi};
}

// The local zone for one test: reminders are wall-clock times, their gaps in real time are not.
struct ScopedTimeZone {
    std::string previous;
    // Tells a TZ that was unset from one set to an empty text, because the destructor must unset
    // the first and restore the second.
    bool had = false;
    explicit ScopedTimeZone(const char* zone) {
        // The value is copied before setenv runs, since the pointer from getenv may not survive
        // the change.
        if (const char* tz = std::getenv("TZ")) previous = tz, had = true;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    // Puts the zone back for the tests that follow. The tzset call makes the C library take up the
    // restored value.
    ~ScopedTimeZone() {
        if (had)
            ::setenv("TZ", previous.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
};

TEST(LocalNotifications, SevenRemindersForAFocusLoss) {
    struct Case {
        LocalDateTime now;
        LocalDateTime first;
        LocalDateTime day2, day7;  // 19:10 on day 2, 20:05 on day 7
    };
    // The first reminder keeps the time of day and moves to the next day, unless that time falls
    // in the night. 15:45, 22:30 and 6:00 are kept, while 23:30 and 3:00 become 22:00 on the next
    // day. From 2028-02-27 the second day is the 29th, and the seventh is March 5.
    const Case cases[] = {
        {At(2027, 3, 10, 23, 30), At(2027, 3, 11, 22, 0), At(2027, 3, 12, 19, 10), At(2027, 3, 17, 20, 5)},
        {At(2027, 3, 10, 3, 0), At(2027, 3, 11, 22, 0), At(2027, 3, 12, 19, 10), At(2027, 3, 17, 20, 5)},
        {At(2027, 3, 10, 15, 45), At(2027, 3, 11, 15, 45), At(2027, 3, 12, 19, 10), At(2027, 3, 17, 20, 5)},
        {At(2027, 3, 10, 22, 30), At(2027, 3, 11, 22, 30), At(2027, 3, 12, 19, 10), At(2027, 3, 17, 20, 5)},
        {At(2027, 3, 10, 6, 0), At(2027, 3, 11, 6, 0), At(2027, 3, 12, 19, 10), At(2027, 3, 17, 20, 5)},
        // month end, a leap February, year end
        {At(2027, 4, 29, 12, 0), At(2027, 4, 30, 12, 0), At(2027, 5, 1, 19, 10), At(2027, 5, 6, 20, 5)},
        {At(2028, 2, 27, 23, 59), At(2028, 2, 28, 22, 0), At(2028, 2, 29, 19, 10), At(2028, 3, 5, 20, 5)},
        {At(2027, 12, 31, 20, 0), At(2028, 1, 1, 20, 0), At(2028, 1, 2, 19, 10), At(2028, 1, 7, 20, 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::FormatLocalDateTime(c.now));
        const auto r = CommonReminderTimes(c.now);
        EXPECT_EQ(r[0].time, c.first);
        EXPECT_EQ(r[1].time, c.day2);
        EXPECT_EQ(r[6].time, c.day7);
        // The entries are not in order of date. Entries 1 to 3 fall on days 2, 4 and 6 at 19:10
        // with text set 1; entries 4 to 6 fall on days 3, 5 and 7 at 20:05 with set 2. For now =
        // March 10, entry 4 is therefore March 13 at 20:05.
        const int sets[7] = {0, 1, 1, 1, 2, 2, 2};
        const int days[7] = {1, 2, 4, 6, 3, 5, 7};
        // Starts at 1 because entry 0 follows the time of the focus loss and is checked
        // separately.
        for (int i = 1; i < 7; ++i) {
            EXPECT_EQ(r[i].textSet, sets[i]);
            EXPECT_EQ(r[i].time, AddDays({.year = c.now.year,
                                          .month = c.now.month,
                                          .day = c.now.day,
                                          .hour = i < 4 ? 19 : 20,
                                          .minute = i < 4 ? 10 : 5},
                                         days[i]));
        }
        EXPECT_EQ(r[0].textSet, 0);
    }
}

TEST(LocalNotifications, WallClockTimesHoldAcrossADaylightSavingChange) {
    ScopedTimeZone berlin("Europe/Berlin");  // clocks go forward on 2027-03-28 at 02:00
    const auto r = CommonReminderTimes(At(2027, 3, 26, 15, 0));
    EXPECT_EQ(r[0].time, At(2027, 3, 27, 15, 0));
    EXPECT_EQ(r[1].time, At(2027, 3, 28, 19, 10));
    // Entry 4 is the reminder of day 3, so it falls on the 29th, the day after the change, and
    // still reads 20:05.
    EXPECT_EQ(r[4].time, At(2027, 3, 29, 20, 5));
    // 15:00 on the 27th to 19:10 on the 28th is 28 h 10 min on the wall clock, one hour less in fact.
    EXPECT_EQ(engine::LocalToEpochSeconds(r[1].time) - engine::LocalToEpochSeconds(r[0].time),
              (28 * 60 + 10 - 60) * 60);
}

TEST(LocalNotifications, DrawsComeFromTheirSetWithTheSpacesKept) {
    engine::ScopedService<engine::Engine> engine{std::make_unique<engine::Engine>()};
    LocalNotificationManager& m = engine::CreateObject("Reminders").AddComponent<LocalNotificationManager>();
    // A fixed seed makes the draws the same in each run, so the check that all three texts turn up
    // cannot pass one time and fail the next.
    m.SeedRandom(7);
    // The leading and trailing spaces belong to the texts; a trimmed draw would not be found in
    // this set.
    const std::set<std::string> set0 = {"快来！给你一只马良神笔 ", " 来，想要什么，画就对了！",
                                        " 太神奇了，画一画就可以解决校园生活的烦恼！"};
    std::set<std::string> seen;
    for (int i = 0; i < 60; ++i) {
        const std::string text = m.getRandomString(0);
        EXPECT_TRUE(set0.count(text)) << text;
        seen.insert(text);
    }
    EXPECT_EQ(seen, set0);
    // The numbers just outside the sets 0 to 2 give an empty text instead of failing.
    EXPECT_EQ(m.getRandomString(3), "");
    EXPECT_EQ(m.getRandomString(-1), "");
}

TEST(LocalNotifications, FocusLossSchedulesTheWeekAndFocusGainOnlyClears) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("drawfix-reminders-" + std::to_string(::getpid()));
    // Removes what an earlier run with the same process id may have left, so the schedule starts
    // empty.
    std::filesystem::remove_all(dir);
    engine::ScopedService<engine::Engine> engine{std::make_unique<engine::Engine>()};
    // The time source stays at 0.0, so the clock stands at 23:30 and the expected times are exact.
    // That hour counts as night, which puts the first reminder at 22:00 on the 11th.
    engine::ScopedService<engine::WallClock> clock{std::make_unique<engine::WallClock>(
        engine::WallClock::StartingAt(At(2027, 3, 10, 23, 30), [] { return 0.0; }))};
    InstallLocalNotifications(dir);
    engine::LogCapture log;
    LocalNotificationManager::Instance()->Init();
    EXPECT_TRUE(log.Contains("register apns first"));

    engine->SetApplicationFocus(false);
    const auto& pending = engine::Service<LocalNotificationService>::Get().Pending();
    // Stops the test here on a wrong count, because the lines below index into the list.
    ASSERT_EQ(pending.size(), 7u);
    EXPECT_EQ(pending[0].fireTime, At(2027, 3, 11, 22, 0));
    EXPECT_EQ(pending[0].channel, "regularly");
    EXPECT_TRUE(log.Contains("Clear all local notifications"));
    // What a later run (or the command) reads back.
    auto reread = FileNotificationSchedule::Read(FileNotificationSchedule::PathIn(dir));
    ASSERT_TRUE(reread.ok()) << reread.error();
    ASSERT_EQ(reread.value().size(), 7u);
    EXPECT_EQ(reread.value()[6].fireTime, At(2027, 3, 17, 20, 5));
    // The body is drawn at random, so the file is compared with the pending entry and not with a
    // fixed text.
    EXPECT_EQ(reread.value()[3].body, pending[3].body);

    engine->SetApplicationFocus(true);
    EXPECT_TRUE(engine::Service<LocalNotificationService>::Get().Pending().empty());
    // The service is taken down before its folder is deleted.
    UninstallLocalNotifications();
    std::filesystem::remove_all(dir);
}

TEST(LocalNotifications, ABrokenScheduleFileIsNamedAndABadEntryCostsOnlyItself) {
    const auto file =
        std::filesystem::temp_directory_path() / ("drawfix-broken-" + std::to_string(::getpid()) + ".json");
    const std::string good = R"({"fireTime":"2027-03-01T19:10:00","fireEpochSeconds":1803928200,"title":"t","body":"b"})";
    struct Case {
        std::string text;
        const char* says;  // in the error of a file that is no schedule, else in the warning
        std::size_t kept;
    };
    // Text that is not JSON fails as a whole. In a readable list a bad entry is dropped and named
    // by its index: with month 13 in entry 0 the good entry after it stays, so one is kept. A year
    // of five digits is refused as well.
    const Case cases[] = {
        {"not json", "not a schedule", 0},
        {R"({"pending":[{"fireTime":"2027-13-01T00:00:00","fireEpochSeconds":1,"title":"t","body":"b"}, )" +
             good + "]}",
         "pending[0]: \"fireTime\"", 1},
        {R"({"pending":[)" + good + R"(, {"fireTime":"2027-03-01T00:00:00","title":"t","body":"b"}]})",
         "pending[1]: \"fireEpochSeconds\"", 1},
        {R"({"pending":[{"fireTime":"10000-01-01T19:10:00","fireEpochSeconds":1,"title":"t","body":"b"}]})",
         "pending[0]", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        { std::ofstream(file) << c.text; }
        engine::LogCapture log;
        auto read = FileNotificationSchedule::Read(file);
        // A case that keeps nothing may be refused as a file or read as an empty list. The message
        // is looked for in the error in the first case and in the log in the second.
        if (c.kept == 0 && !read.ok()) {
            EXPECT_NE(read.error().find(c.says), std::string::npos) << read.error();
        } else {
            ASSERT_TRUE(read.ok()) << read.error();
            EXPECT_EQ(read->size(), c.kept);
            EXPECT_TRUE(log.Contains(c.says));
        }
        // Opening a schedule on the same file must not fail either, and it has to hold as many
        // entries as the read kept.
        FileNotificationSchedule schedule(file);
        EXPECT_EQ(schedule.Pending().size(), c.kept);
    }
    std::filesystem::remove(file);
}

TEST(LocalNotifications, AReminderPastTheYear9999IsNotWrittenAndTheFileStaysReadable) {
    const auto file =
        std::filesystem::temp_directory_path() / ("drawfix-y10k-" + std::to_string(::getpid()) + ".json");
    std::filesystem::remove(file);
    {
        FileNotificationSchedule schedule(file);
        schedule.Add({.fireTime = At(9999, 12, 31, 22, 0), .fireEpochSeconds = 253402293600, .title = "a", .body = "b"});
        // Two and a half hours' worth of calendar is enough to add a fifth digit to the year,
        // which the reader refuses. The entry is therefore left out when added, and the count
        // stays at 1.
        schedule.Add({.fireTime = At(10000, 1, 1, 19, 10), .fireEpochSeconds = 253402370000, .title = "c", .body = "d"});
        EXPECT_EQ(schedule.Pending().size(), 1u);
    }
    auto read = FileNotificationSchedule::Read(file);
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read->size(), 1u);
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace game::settings
