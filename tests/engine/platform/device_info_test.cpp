/*
 * Checks the parsing behind the device information first with plain text and then with a whole
 * DesktopDeviceInfo. The free functions take locale names, os-release text and route tables as
 * arguments, so the expected answers do not depend on the machine. The last test builds a small
 * system tree in a temporary directory, points sysRoot at it and supplies a clock it can move,
 * which shows when the route table is read again.
 */
#include "engine/platform/device_info.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace engine::platform;

namespace {

TEST(DeviceInfo, NamesTheLanguageOfTheLocale) {
    struct Case {
        const char* locale;
        const char* name;
    };
    // Case and encoding do not matter, and Chinese is split by region or by script. The names C
    // and POSIX and an empty locale count as English, whereas a language that is not recognised
    // gives Unknown.
    const Case cases[] = {
        {"ja_JP.UTF-8", "Japanese"},
        {"en_GB.UTF-8@euro", "English"},
        {"zh_CN.UTF-8", "ChineseSimplified"},
        {"zh_TW.Big5", "ChineseTraditional"},
        {"zh-Hant", "ChineseTraditional"},
        {"zh", "Chinese"},
        {"C.UTF-8", "English"},
        {"POSIX", "English"},
        {"", "English"},
        {"DE_de", "German"},
        {"tlh_QO", "Unknown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(LanguageNameFromLocale(c.locale), c.name);
    }
}

TEST(DeviceInfo, NamesTheOperatingSystemFromOsRelease) {
    EXPECT_EQ(
        OperatingSystemName("NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n",
                            "Linux", "6.1.0"),
        "Debian GNU/Linux 12 (bookworm) / Linux 6.1.0");
    EXPECT_EQ(OperatingSystemName("PRETTY_NAME=Alpine\n", "Linux", "6.6"), "Alpine / Linux 6.6");
    // With no os-release text the name is made of the kernel part alone, without a leading slash.
    EXPECT_EQ(OperatingSystemName("", "Linux", "6.1.0"), "Linux 6.1.0");
}

// These two replace the question of whether an interface is a mobile one. They are plain functions
// because the table stores a function pointer.
bool NoCarrier(std::string_view) {
    return false;
}
bool WwanIsCarrier(std::string_view name) {
    return name.starts_with("wwan");
}

TEST(DeviceInfo, ReachabilityFollowsTheDefaultRoute) {
    const std::string header =
        "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
    // A default route has an all-zero destination and mask. Flags 0003 are the bits for up (1) and
    // gateway (2).
    const std::string v4Default = header + "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";
    // This route is up, but it has a destination and a mask of its own, so it leads to the local
    // network and not beyond.
    const std::string v4LocalOnly = header + "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
    // Flags 0002 lack the up bit, so this default route must not count.
    const std::string v4Down = header + "eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n";
    const std::string v4Modem = header + "wwan0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";
    // The IPv6 table writes an address as 32 hex digits without separators, so this is the
    // all-zero address.
    const std::string zeros(32, '0');
    const std::string v6Default = zeros + " 00 " + zeros +
                                  " 00 fd000000000000000000000000000001 00000400 00000002 "
                                  "00000000 00000003     wlan0\n";
    // The kernel keeps a rejecting default on lo when there is no IPv6 at all.
    const std::string v6LoReject =
        zeros + " 00 " + zeros + " 00 " + zeros + " ffffffff 00000001 00000000 00200200 lo\n";

    struct Case {
        std::string v4, v6;
        bool (*carrier)(std::string_view);
        NetworkReachability expected;
    };
    // A usable default in either table is enough: the fourth row has none for IPv4 and is
    // reachable through IPv6. In the second row the IPv6 entry is a default too, but its flags
    // 00200200 have the up bit clear and the reject bit 0x200 set.
    const Case cases[] = {
        {v4Default, "", NoCarrier, NetworkReachability::ReachableViaLocalAreaNetwork},
        {v4LocalOnly, v6LoReject, NoCarrier, NetworkReachability::NotReachable},
        {v4Down, "", NoCarrier, NetworkReachability::NotReachable},
        {v4LocalOnly, v6Default, NoCarrier, NetworkReachability::ReachableViaLocalAreaNetwork},
        {v4Modem, "", WwanIsCarrier, NetworkReachability::ReachableViaCarrierDataNetwork},
        {"", "", NoCarrier, NetworkReachability::NotReachable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v4 + c.v6);
        EXPECT_EQ(ReachabilityFromRoutes(c.v4, c.v6, c.carrier), c.expected);
    }
}

TEST(DeviceInfo, TheDesktopReadsTheMachineItRunsOn) {
    const fs::path root = fs::temp_directory_path() / ("drawfix_sysroot_" + std::to_string(::getpid()));
    // Clears what an earlier run with the same process id may have left behind.
    fs::remove_all(root);
    fs::create_directories(root / "sys/devices/virtual/dmi/id");
    fs::create_directories(root / "etc");
    fs::create_directories(root / "proc/net");
    // Files of this kind end in a newline. The model expected below has the two values joined by
    // one space, so both newlines must be trimmed.
    std::ofstream(root / "sys/devices/virtual/dmi/id/sys_vendor") << "LENOVO\n";
    std::ofstream(root / "sys/devices/virtual/dmi/id/product_name") << "20XW\n";
    std::ofstream(root / "etc/os-release") << "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n";
    // Opening the stream empties an existing file, so the same statement further down replaces the
    // table instead of adding to it.
    std::ofstream(root / "proc/net/route")
        << "Iface\tDestination\tGateway\tFlags\tRefCnt\tUse\tMetric\tMask\n"
           "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\n";

    // The clock below captures this variable by reference, so changing it moves time for the
    // object without sleeping.
    double now = 100;
    DesktopDeviceInfo info(DesktopDeviceInfoDef{.app = {.version = "1.0.1", .identifier = "com.example.game"},
                                                .sysRoot = root.string(),
                                                .reachabilityMaxAgeSeconds = 1.0,
                                                .clock = [&now] { return now; }});
    EXPECT_EQ(info.DeviceModel(), "LENOVO 20XW");
    // Only the beginning is compared, and the part after the slash is left open.
    EXPECT_EQ(info.OperatingSystem().rfind("Debian GNU/Linux 12 (bookworm) / ", 0), 0u)
        << info.OperatingSystem();
    // This first reading is taken at 100 and starts the age that the next steps count from.
    EXPECT_EQ(info.InternetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
    EXPECT_EQ(info.App().identifier, "com.example.game");

    // The cable pulled out: the tables are read again once the last reading is a second old,
    // not on every call (the offline warning asks 50 times a second).
    std::ofstream(root / "proc/net/route")
        << "Iface\tDestination\tGateway\tFlags\tRefCnt\tUse\tMetric\tMask\n";
    // At 100.99 the reading is 0.99 s old, below the limit of 1.0, so the old answer stands
    // although the table on disk has changed.
    now += 0.99;
    EXPECT_EQ(info.InternetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
    // An age of exactly one second already counts as too old.
    now += 0.01;
    EXPECT_EQ(info.InternetReachability(), NetworkReachability::NotReachable);
    // A clock that went back (a new clock source) does not keep the old answer for ever.
    std::ofstream(root / "proc/net/route")
        << "Iface\tDestination\tGateway\tFlags\tRefCnt\tUse\tMetric\tMask\n"
           "wwan0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\n";
    // The last reading was at 101, so its age is now 5 - 101 = -96. A plain test for an age of at
    // least 1.0 would keep that answer until the clock had passed 102.
    now = 5;
    EXPECT_EQ(info.InternetReachability(), NetworkReachability::ReachableViaCarrierDataNetwork);
    fs::remove_all(root);
}

}  // namespace
