// Fire times are wall-clock times: "a day later" keeps the hour and minute on the next date, so a
// reminder stays at 19:10 across a daylight-saving change (the gap between two is then 23 or 25
// hours). None of the times can fall into a skipped hour: the first one is at 06:00-22:59 or 22:00,
// the others at 19:10 and 20:05.
#include "game/settings/local_notification_manager.h"

#include <cstdio>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/service.h"
#include "engine/core/wall_clock.h"
#include "engine/platform/device_info.h"
#include "game/sdk/korvo_sdk_manager.h"
#include "game/settings/local_notification_schedule.h"

namespace game::settings {

namespace {

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, which puts a leap day at the very end of its year; January and
    // February therefore belong to the year before. 2024-03-01 gives era 5, yoe 24, doy 0 and doe
    // 8766, so the result is 730485 + 8766 - 719468 = 19783.
    y -= m <= 2;
    // Integer division truncates towards zero, so years below zero are shifted by 399 first to
    // round down; yoe then stays within 0-399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // March becomes month 0 and February month 11. (153 * month + 2) / 5 is the number of days
    // before that month: 31 for April, 61 for May. The unsigned sum with -3 wraps round to the
    // right value.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The inverse of DaysFromCivil: it undoes the same shift and splits the days into eras of 146097
// days, 400 years each.
void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // The leap days are taken out before dividing by 365. Without that, day 1460, the 29 February
    // that closes the first four years, would give year 4; with it, 1459 / 365 gives 3.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February go back to the following calendar year, so month must be set before
    // this line.
    year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2));
}

engine::LocalDateTime At(const engine::LocalDateTime& date, int hour, int minute) {
    engine::LocalDateTime t = date;
    t.hour = hour;
    t.minute = minute;
    t.second = 0;
    return t;
}

std::string_view TextSet(int flag) {
    switch (flag) {
        case 0:
            return LocalNotificationManager::SET0;
        case 1:
            return LocalNotificationManager::SET1;
        case 2:
            return LocalNotificationManager::SET2;
        default:
            return {};
    }
}

// Split at every "|||", keeping empty pieces and the spaces beside the separators.
std::vector<std::string_view> SplitPieces(std::string_view text) {
    // The pieces are views into the caller's text, which must outlive them; the constants returned
    // by TextSet do.
    std::vector<std::string_view> pieces;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find("|||", from);
        if (at == std::string_view::npos) break;
        pieces.push_back(text.substr(from, at - from));
        from = at + 3;
    }
    // The rest after the last separator is added even when empty, so the result has at least one
    // piece. getRandomString relies on this when it subtracts 1 from the size.
    pieces.push_back(text.substr(from));
    return pieces;
}

}  // namespace

// Going through a day count lets month and year ends carry over: 2024-12-31 plus 1 becomes
// 2025-01-01. Only the date fields are rewritten.
engine::LocalDateTime AddDays(const engine::LocalDateTime& moment, int days) {
    engine::LocalDateTime out = moment;
    CivilFromDays(
        DaysFromCivil(moment.year, static_cast<unsigned>(moment.month), static_cast<unsigned>(moment.day)) +
            days,
        out.year, out.month, out.day);
    return out;
}

std::array<ReminderTime, 7> CommonReminderTimes(const engine::LocalDateTime& now) {
    std::array<ReminderTime, 7> out{};
    // Hour 22 still counts as day: leaving at 22:30 gives 22:30 the next day, while leaving at
    // 23:30 or at 02:00 gives 22:00 on the next calendar date.
    const bool night = now.hour < 6 || now.hour > 22;
    out[0] = {night ? At(AddDays(now, 1), 22, 0) : AddDays(now, 1), 0};
    // Slots 1-3 take days 2, 4 and 6, and slots 4-6 below take days 3, 5 and 7, so the array is
    // not in order of time.
    for (int i = 0; i < 3; ++i)
        out[static_cast<std::size_t>(1 + i)] = {At(AddDays(now, 2 + 2 * i), 19, 10), 1};
    for (int i = 0; i < 3; ++i)
        out[static_cast<std::size_t>(4 + i)] = {At(AddDays(now, 3 + 2 * i), 20, 5), 2};
    return out;
}

void LocalNotificationManager::OnAwake() {
    // A recorded session and its replays must pick the same reminder texts: on a lockstep engine
    // the wall clock, which the recording fixes, seeds the pick.
    if (GetEngine().IsLockstep()) {
        // Without a clock the generator keeps its seed from std::random_device. The seed is in
        // whole seconds, and the step through a 64-bit integer makes the cut to 32 bits a plain
        // wrap.
        const auto* clock = engine::Service<engine::WallClock>::TryGet();
        if (clock)
            SeedRandom(static_cast<std::uint32_t>(static_cast<std::int64_t>(clock->NowEpochSeconds())));
    }
    RegisterLocalNotification();
}

// Clearing comes first in both directions, so repeated focus losses never stack a second set of
// seven on the first. On a gain nothing is added, and the schedule stays empty while the player is
// in the app.
void LocalNotificationManager::OnApplicationFocus(bool focused) {
    ClearAllLocalNotifications();
    if (!focused) LocalAddCommonLocalNotifications();
}

void LocalNotificationManager::RegisterLocalNotification() {
    engine::Log::Info("register apns first");
}

void LocalNotificationManager::ClearAllLocalNotifications() {
    engine::Log::Info("Clear all local notifications");
    if (auto* service = engine::Service<LocalNotificationService>::TryGet()) service->ClearAll();
}

void LocalNotificationManager::LocalAddCommonLocalNotifications() {
    const auto* clock = engine::Service<engine::WallClock>::TryGet();
    // With no clock installed, a temporary default one supplies the time, so reminders are still
    // worked out.
    const engine::LocalDateTime now = clock ? clock->Now() : engine::WallClock().Now();
    // Each reminder draws its text independently, so two that share a set may carry the same text.
    for (const ReminderTime& r : CommonReminderTimes(now))
        AddLocalNotification(getRandomString(r.textSet), r.time);
}

std::string LocalNotificationManager::getRandomString(int _indexFlg) {
    const std::vector<std::string_view> pieces = SplitPieces(TextSet(_indexFlg));
    // Both ends of the distribution are inclusive, hence the minus 1: three pieces give indexes 0
    // to 2. An unknown flag yields one empty piece, so the range is 0 to 0 and the result is an
    // empty string.
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    return std::string(pieces[pick(_random)]);
}

// Compares with the exact language names; without device information the answer is false.
bool LocalNotificationManager::isChinese() const {
    const auto* device = engine::Service<engine::platform::DeviceInfo>::TryGet();
    if (!device) return false;
    const std::string language = device->SystemLanguage();
    return language == "Chinese" || language == "ChineseSimplified" || language == "ChineseTraditional";
}

std::string LocalNotificationManager::FormatFireTime(const engine::LocalDateTime& t) {
    // A four-digit year needs 19 characters and the terminator; snprintf would cut a longer text
    // instead of running past the buffer.
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    return text;
}

void LocalNotificationManager::AddLocalNotification(const std::string& _pushInfo,
                                                    const engine::LocalDateTime& _time) {
    const std::string when = FormatFireTime(_time);
    auto* service = engine::Service<LocalNotificationService>::TryGet();
    // Without a service the reminder is dropped here, before the log line.
    if (!service) return;
    // Both forms of the fire time come from the same _time, so the local date and the epoch
    // seconds describe one moment.
    service->Add(PendingNotification{.fireTime = _time,
                                     .fireEpochSeconds = engine::LocalToEpochSeconds(_time),
                                     .title = std::string(REMINDER_TITLE),
                                     .body = _pushInfo,
                                     .channel = "regularly"});
    engine::Log::Info(engine::Format("notifications: reminder at {}", when));
}

void InstallLocalNotifications(const std::filesystem::path& dataDir) {
    engine::Service<LocalNotificationService>::Emplace<FileNotificationSchedule>(
        FileNotificationSchedule::PathIn(dataDir));
    // Existing start hooks are reused, because replacing the object would lose steps that others
    // have set in it. The manager itself is only fetched when the hook runs, by which time the
    // schedule is installed.
    auto* hooks = engine::Service<game::sdk::SdkStartHooks>::TryGet();
    if (!hooks) hooks = &engine::Service<game::sdk::SdkStartHooks>::Emplace();
    hooks->initLocalNotifications = [] { LocalNotificationManager::Instance()->Init(); };
}

// Clears only this file's step and leaves the hooks object in place. The step goes before the
// service, the reverse of the installation.
void UninstallLocalNotifications() {
    if (auto* hooks = engine::Service<game::sdk::SdkStartHooks>::TryGet())
        hooks->initLocalNotifications = nullptr;
    engine::Service<LocalNotificationService>::Uninstall();
}

}  // namespace game::settings
