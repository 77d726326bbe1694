// What the game may ask about the device and itself: model, operating system, the system's
// language, whether the internet is reachable, and the app's version and identifier (local date
// and time come from the WallClock service). Installed as Service<DeviceInfo>.
//   DesktopDeviceInfo  reads the Linux machine: DMI names, os-release, the locale, the route table.
//   FixedDeviceInfo    answers what it was given (tests, headless runs).
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine::platform {

enum class NetworkReachability {
    NotReachable,
    ReachableViaCarrierDataNetwork,  // a mobile modem (wwan, ppp)
    ReachableViaLocalAreaNetwork,    // Wi-Fi or cable
};
const char* ToString(NetworkReachability reachability);

struct AppInfo {
    std::string version = "1.0.1";                  // shown to players and in feedback mails
    std::string identifier = "com.drawfix.puzzle";  // the store's application id
};

class DeviceInfo {
public:
    virtual ~DeviceInfo() = default;
    // "LENOVO 20XW" on a desktop, the maker and model on a phone.
    virtual std::string DeviceModel() const = 0;
    // "Debian GNU/Linux 12 (bookworm) / Linux 6.1.0-18-amd64".
    virtual std::string OperatingSystem() const = 0;
    // The language's English name: "English", "Japanese", "ChineseSimplified", "ChineseTraditional",
    // "Chinese" when the region does not say which, "Unknown" when the code is not one we know.
    virtual std::string SystemLanguage() const = 0;
    // Cheap enough for every fixed step: a desktop answer follows the kernel's route changes (or is
    // at most a second old where they cannot be followed).
    virtual NetworkReachability InternetReachability() const = 0;
    virtual const AppInfo& App() const = 0;
};

// The language name of a POSIX locale text: "ja_JP.UTF-8" gives "Japanese", "zh_TW" gives
// "ChineseTraditional". The C and POSIX locales speak English.
std::string LanguageNameFromLocale(std::string_view locale);
// The first of LC_ALL, LC_MESSAGES and LANG that is set and not empty, as the C library picks.
std::string CurrentMessagesLocale();
// "PRETTY_NAME / sysname release" from the os-release text and uname's fields.
std::string OperatingSystemName(std::string_view osRelease, std::string_view sysname,
                                std::string_view release);
// Whether a default route is up, from /proc/net/route and /proc/net/ipv6_route texts, with the
// kind of link taken from the interface that carries it.
NetworkReachability ReachabilityFromRoutes(std::string_view ipv4Routes, std::string_view ipv6Routes,
                                           bool (*isCarrierInterface)(std::string_view name));

struct DesktopDeviceInfoDef {
    AppInfo app;
    std::string sysRoot = "/";  // where /sys, /proc and /etc are read from (tests point it elsewhere)
    // Without the kernel's change notices (another root, no netlink), the route tables are read
    // again once the last reading is this many seconds old.
    double reachabilityMaxAgeSeconds = 1.0;
    // The clock that ages the reading, in seconds; the machine's steady clock when empty.
    std::function<double()> clock = nullptr;
};

class DesktopDeviceInfo final : public DeviceInfo {
public:
    explicit DesktopDeviceInfo(DesktopDeviceInfoDef def = {});
    ~DesktopDeviceInfo() override;
    DesktopDeviceInfo(const DesktopDeviceInfo&) = delete;
    DesktopDeviceInfo& operator=(const DesktopDeviceInfo&) = delete;
    std::string DeviceModel() const override { return _model; }
    std::string OperatingSystem() const override { return _os; }
    std::string SystemLanguage() const override { return _language; }
    NetworkReachability InternetReachability() const override;
    const AppInfo& App() const override { return _def.app; }

private:
    double Seconds() const;
    enum class Notices { None, Some, Broken };
    void OpenRouteNotices() const;
    // What came on the socket since the last call; Broken when it cannot be read.
    Notices DrainRouteNotices() const;

    DesktopDeviceInfoDef _def;
    std::string _model;
    std::string _os;
    std::string _language;
    mutable NetworkReachability _reachability = NetworkReachability::NotReachable;
    mutable double _reachabilityReadAt = 0;
    mutable bool _reachabilityRead = false;
    // The kernel's route and link change notices (netlink), opened at the first question; -1 without.
    mutable int _routeNotices = -1;
    mutable bool _routeNoticesTried = false;
};

class FixedDeviceInfo final : public DeviceInfo {
public:
    std::string model = "DrawFix Test Device";
    std::string os = "Headless";
    std::string language = "English";
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    AppInfo app;

    std::string DeviceModel() const override { return model; }
    std::string OperatingSystem() const override { return os; }
    std::string SystemLanguage() const override { return language; }
    NetworkReachability InternetReachability() const override { return reachability; }
    const AppInfo& App() const override { return app; }
};

}  // namespace engine::platform
