// Everything here is read once at start except reachability, which the offline warning asks for on
// every fixed step: it comes from the two route tables (a few hundred bytes from procfs) rather
// than from probing a server, which would be slow and would tell the server about every player.
// Reading them costs about half a millisecond, so a reading is kept until the kernel reports a
// route or link change on a netlink socket (a non-blocking read per question, a microsecond).
// Without that socket, or on tables read from elsewhere (tests), a reading is kept for a second.
#include "engine/platform/device_info.h"

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace engine::platform {
namespace {

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) return {};
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Splits a line on runs of blanks.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        const std::size_t start = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

template <class F>
void ForEachLine(std::string_view text, F&& f) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        f(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
}

unsigned long Hex(std::string_view s) {
    return std::strtoul(std::string(s).c_str(), nullptr, 16);
}

bool IsCarrierName(std::string_view name) {
    return name.starts_with("wwan") || name.starts_with("ppp") || name.starts_with("rmnet");
}

struct LanguageCode {
    const char* code;
    const char* name;
};
// ISO 639-1 codes of the languages a phone's system language can report.
constexpr LanguageCode LANGUAGES[] = {
    {"af", "Afrikaans"},     {"ar", "Arabic"},        {"eu", "Basque"},    {"be", "Belarusian"},
    {"bg", "Bulgarian"},     {"ca", "Catalan"},       {"cs", "Czech"},     {"da", "Danish"},
    {"nl", "Dutch"},         {"en", "English"},       {"et", "Estonian"},  {"fo", "Faroese"},
    {"fi", "Finnish"},       {"fr", "French"},        {"de", "German"},    {"el", "Greek"},
    {"he", "Hebrew"},        {"hu", "Hungarian"},     {"is", "Icelandic"}, {"id", "Indonesian"},
    {"it", "Italian"},       {"ja", "Japanese"},      {"ko", "Korean"},    {"lv", "Latvian"},
    {"lt", "Lithuanian"},    {"nb", "Norwegian"},     {"no", "Norwegian"}, {"nn", "Norwegian"},
    {"pl", "Polish"},        {"pt", "Portuguese"},    {"ro", "Romanian"},  {"ru", "Russian"},
    {"sr", "SerboCroatian"}, {"hr", "SerboCroatian"}, {"sk", "Slovak"},    {"sl", "Slovenian"},
    {"es", "Spanish"},       {"sv", "Swedish"},       {"th", "Thai"},      {"tr", "Turkish"},
    {"uk", "Ukrainian"},     {"vi", "Vietnamese"},    {"hi", "Hindi"},
};

}  // namespace

const char* ToString(NetworkReachability reachability) {
    switch (reachability) {
        case NetworkReachability::NotReachable:
            return "NotReachable";
        case NetworkReachability::ReachableViaCarrierDataNetwork:
            return "ReachableViaCarrierDataNetwork";
        case NetworkReachability::ReachableViaLocalAreaNetwork:
            return "ReachableViaLocalAreaNetwork";
    }
    return "?";
}

std::string LanguageNameFromLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier]
    const std::size_t cut = locale.find_first_of(".@");
    const std::string_view base = locale.substr(0, cut);
    const std::string_view modifier =
        locale.find('@') == std::string_view::npos ? std::string_view{} : locale.substr(locale.find('@') + 1);
    const std::size_t sep = base.find_first_of("_-");
    std::string language(base.substr(0, sep));
    std::string territory(sep == std::string_view::npos ? std::string_view{} : base.substr(sep + 1));
    for (char& c : language) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : territory) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

    if (language.empty() || language == "c" || language == "posix") return "English";
    if (language == "zh") {
        if (territory == "TW" || territory == "HK" || territory == "MO" || territory == "HANT" ||
            modifier == "Hant")
            return "ChineseTraditional";
        if (territory == "CN" || territory == "SG" || territory == "HANS" || modifier == "Hans")
            return "ChineseSimplified";
        return "Chinese";
    }
    for (const LanguageCode& l : LANGUAGES) {
        if (language == l.code) return l.name;
    }
    return "Unknown";
}

std::string CurrentMessagesLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* value = std::getenv(name); value && *value) return value;
    }
    return "C";
}

std::string OperatingSystemName(std::string_view osRelease, std::string_view sysname,
                                std::string_view release) {
    std::string pretty;
    ForEachLine(osRelease, [&](std::string_view line) {
        if (!line.starts_with("PRETTY_NAME=")) return;
        std::string_view value = Trim(line.substr(std::string_view("PRETTY_NAME=").size()));
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front()) {
            value = value.substr(1, value.size() - 2);
        }
        pretty = value;
    });
    std::string kernel = std::string(sysname);
    if (!release.empty()) kernel += " " + std::string(release);
    if (pretty.empty()) return kernel;
    return pretty + " / " + kernel;
}

NetworkReachability ReachabilityFromRoutes(std::string_view ipv4Routes, std::string_view ipv6Routes,
                                           bool (*isCarrierInterface)(std::string_view name)) {
    constexpr unsigned long RTF_UP_FLAG = 0x0001;
    constexpr unsigned long RTF_REJECT_FLAG = 0x0200;
    std::string_view via;
    // /proc/net/route: Iface Destination Gateway Flags RefCnt Use Metric Mask ...
    ForEachLine(ipv4Routes, [&](std::string_view line) {
        const auto f = Fields(line);
        if (!via.empty() || f.size() < 8 || f[0] == "Iface" || f[0] == "lo") return;
        const unsigned long flags = Hex(f[3]);
        if (Hex(f[1]) == 0 && Hex(f[7]) == 0 && (flags & RTF_UP_FLAG) && !(flags & RTF_REJECT_FLAG))
            via = f[0];
    });
    // /proc/net/ipv6_route: dest prefixlen src srcprefixlen nexthop metric refcnt use flags iface
    ForEachLine(ipv6Routes, [&](std::string_view line) {
        const auto f = Fields(line);
        if (!via.empty() || f.size() < 10 || f[9] == "lo") return;
        const unsigned long flags = Hex(f[8]);
        if (f[0] == "00000000000000000000000000000000" && Hex(f[1]) == 0 && (flags & RTF_UP_FLAG) &&
            !(flags & RTF_REJECT_FLAG)) {
            via = f[9];
        }
    });
    if (via.empty()) return NetworkReachability::NotReachable;
    return isCarrierInterface(via) ? NetworkReachability::ReachableViaCarrierDataNetwork
                                   : NetworkReachability::ReachableViaLocalAreaNetwork;
}

DesktopDeviceInfo::DesktopDeviceInfo(DesktopDeviceInfoDef def) : _def(std::move(def)) {
    const std::filesystem::path root = _def.sysRoot;
    utsname uts{};
    ::uname(&uts);

    const std::string vendor(Trim(ReadText(root / "sys/devices/virtual/dmi/id/sys_vendor")));
    const std::string product(Trim(ReadText(root / "sys/devices/virtual/dmi/id/product_name")));
    if (!vendor.empty() || !product.empty()) {
        _model = vendor.empty() ? product : product.empty() ? vendor : vendor + " " + product;
    } else {
        // No DMI (a container, an ARM board): the machine type is all we can honestly say. The
        // host name would be more telling, but it is the player's, not ours to send in a mail.
        _model = std::string("PC (") + uts.machine + ")";
    }

    std::string osRelease = ReadText(root / "etc/os-release");
    if (osRelease.empty()) osRelease = ReadText(root / "usr/lib/os-release");
    _os = OperatingSystemName(osRelease, uts.sysname, uts.release);
    _language = LanguageNameFromLocale(CurrentMessagesLocale());
}

double DesktopDeviceInfo::Seconds() const {
    if (_def.clock) return _def.clock();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

DesktopDeviceInfo::~DesktopDeviceInfo() {
    if (_routeNotices >= 0) ::close(_routeNotices);
}

void DesktopDeviceInfo::OpenRouteNotices() const {
    _routeNoticesTried = true;
    if (_def.sysRoot != "/") return;  // the kernel's notices are about its own tables
    const int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (fd < 0) return;
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return;
    }
    _routeNotices = fd;
}

DesktopDeviceInfo::Notices DesktopDeviceInfo::DrainRouteNotices() const {
    Notices notices = Notices::None;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::recv(_routeNotices, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) {
            notices = Notices::Some;
        } else if (n < 0 && errno == ENOBUFS) {
            notices = Notices::Some;  // the kernel dropped some: something changed
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            return Notices::Broken;
        } else {
            return notices;
        }
    }
}

NetworkReachability DesktopDeviceInfo::InternetReachability() const {
    if (!_routeNoticesTried) OpenRouteNotices();
    // Drained before the tables are read: a change while they are read leaves a notice for next time.
    Notices notices = Notices::Broken;
    if (_routeNotices >= 0) {
        notices = DrainRouteNotices();
        if (notices == Notices::Broken) {
            ::close(_routeNotices);
            _routeNotices = -1;
        }
    }
    const double now = Seconds();
    if (_reachabilityRead && notices == Notices::None) return _reachability;
    if (_reachabilityRead && notices == Notices::Broken && now >= _reachabilityReadAt &&
        now - _reachabilityReadAt < _def.reachabilityMaxAgeSeconds)
        return _reachability;
    const std::filesystem::path root = _def.sysRoot;
    _reachability = ReachabilityFromRoutes(ReadText(root / "proc/net/route"),
                                           ReadText(root / "proc/net/ipv6_route"), IsCarrierName);
    _reachabilityReadAt = now;
    _reachabilityRead = true;
    return _reachability;
}

}  // namespace engine::platform
