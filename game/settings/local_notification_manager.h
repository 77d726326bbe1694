// LocalNotificationManager: the week of return reminders. Every time the app gains or loses focus
// it clears the pending reminders; on a loss it works out seven new ones (a text drawn from one of
// three sets each) and hands them to the installed LocalNotificationService. Lives for the whole
// run, created by the SDK start-up through InstallLocalNotifications.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>

#include "engine/core/wall_clock.h"
#include "game/common/korvo_scene_singleton.h"

namespace game::settings {

// When a reminder fires and which text set it draws from.
struct ReminderTime {
    engine::LocalDateTime time;
    int textSet = 0;
};

// The seven reminders for a focus loss at `now` (local time), in hand-over order: the first one
// a day later (22:00 the next day when left at night, 23:00-05:59), then 19:10 on days 2, 4, 6
// and 20:05 on days 3, 5, 7.
std::array<ReminderTime, 7> CommonReminderTimes(const engine::LocalDateTime& now);
// The same date moved by `days` calendar days, the time of day kept.
engine::LocalDateTime AddDays(const engine::LocalDateTime& moment, int days);

class LocalNotificationManager final : public game::common::KorvoSceneSingleton<LocalNotificationManager> {
public:
    static constexpr std::string_view SET0 =
        "快来！给你一只马良神笔 ||| 来，想要什么，画就对了！||| 太神奇了，画一画就可以解决校园生活的烦恼！";
    static constexpr std::string_view SET1 =
        "呜呜呜跟男朋友吵架了，快来帮我和好！ ||| 糟糕，我没有口罩！帮帮我 ||| "
        "在外面玩到手机没电？我也是！快来帮我画一条充电线";
    static constexpr std::string_view SET2 =
        "画一画，解锁新的马良神笔！||| 天哪，竟然被老师叫到黑板解题··· ||| 再不来，你的马良神笔都生锈啦";
    // The title every reminder carries (a setting of the build: the game's name on the device).
    static constexpr std::string_view REMINDER_TITLE = "DrawFix";

    // Called when analytics start; fetching the singleton is what matters.
    void Init() {}
    void RegisterLocalNotification();
    void ClearAllLocalNotifications();
    void LocalAddCommonLocalNotifications();
    // One text of set 0, 1 or 2, at random; the empty string for any other flag.
    std::string getRandomString(int _indexFlg);
    bool isChinese() const;
    // Hands one reminder over; `_time` is local time.
    void AddLocalNotification(const std::string& _pushInfo, const engine::LocalDateTime& _time);
    // The "yyyy-MM-dd HH:mm:ss" form of a fire time.
    static std::string FormatFireTime(const engine::LocalDateTime& time);

    void SeedRandom(std::uint32_t seed) { _random.seed(seed); }

protected:
    void OnAwake() override;
    void OnApplicationFocus(bool focused) override;

private:
    std::mt19937 _random{std::random_device{}()};
};

// Installs the desktop schedule (DATA/notifications.json) and the SDK start-up step that creates
// the manager. Undo with UninstallLocalNotifications.
void InstallLocalNotifications(const std::filesystem::path& dataDir);
void UninstallLocalNotifications();

}  // namespace game::settings
