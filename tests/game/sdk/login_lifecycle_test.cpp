// First login, login days and the new-player window, on any date through the wall clock.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/platform/url_opener.h"
#include "game/sdk/korvo_ad_manager.h"
#include "game/sdk/korvo_utils.h"
#include "game/sdk/korvo_utils_inner.h"
#include "game/sdk/kv_tools.h"
#include "game/sdk/static_strings_key.h"
#include "tests/game/sdk/sdk_test_world.h"

using game::sdk::KorvoUtils;
using game::sdk::KorvoUtilsInner;

namespace {

// The hour defaults to 10, the same as the default start of a test world.
engine::LocalDateTime LocalAt(int y, int mo, int d, int h = 10, int mi = 0, int s = 0) {
    return {.year = y, .month = mo, .day = d, .hour = h, .minute = mi, .second = s};
}

}  // namespace

TEST(LoginLifecycle, StartDaysDecideTheNextDayEventAndTheFirstDayWindow) {
    struct Case {
        const char* name;
        std::vector<engine::LocalDateTime> starts;
        int nextDayEvents;    // "next_day_login" sent over all starts
        bool lastIsFirstDay;  // isFirstDayLogin in the last start
        // Not the number of starts: a second start on the same day leaves it at 1, and the row
        // with four starts ends at 2.
        int loginCount;
    };
    // A next-day login needs the start to fall on the day directly after the first. In 2028, 28
    // February is day 59 and 1 March is day 61, whose previous day is 60, so that pair is a gap;
    // from 29 February, day 60, it is the next day. After a gap or a clock set back, no event is
    // sent and the first-day flag is still true, yet the login count rises to 2.
    const Case cases[] = {
        {"first start", {LocalAt(2027, 3, 1)}, 0, true, 1},
        {"same day again", {LocalAt(2027, 3, 1), LocalAt(2027, 3, 1, 23, 59)}, 0, true, 1},
        {"next day", {LocalAt(2027, 3, 1), LocalAt(2027, 3, 2, 9)}, 1, false, 2},
        {"next day, then later starts",
         {LocalAt(2027, 3, 1), LocalAt(2027, 3, 2), LocalAt(2027, 3, 3), LocalAt(2027, 3, 2)},
         1,
         false,
         2},
        {"a gap day", {LocalAt(2027, 3, 1), LocalAt(2027, 3, 3)}, 0, true, 2},
        {"year end", {LocalAt(2026, 12, 31, 23), LocalAt(2027, 1, 1, 0, 30)}, 1, false, 2},
        {"year end after a leap year", {LocalAt(2024, 12, 31), LocalAt(2025, 1, 1)}, 1, false, 2},
        {"leap day to 1 March", {LocalAt(2028, 2, 29), LocalAt(2028, 3, 1)}, 1, false, 2},
        {"28 February to 1 March of a leap year is a gap",
         {LocalAt(2028, 2, 28), LocalAt(2028, 3, 1)},
         0,
         true,
         2},
        {"clock set back a day", {LocalAt(2027, 3, 2), LocalAt(2027, 3, 1)}, 0, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sdk_test::World world({.start = c.starts.front()});
        bool firstDay = false;
        for (std::size_t i = 0; i < c.starts.size(); ++i) {
            // The world's constructor has already begun the first run, so only later starts need a
            // restart.
            if (i > 0) world.Restart(c.starts[i]);
            world.Boot();
            firstDay = KorvoUtilsInner::Instance()->isFirstDayLogin;
        }
        // The event files stay in the data folder over restarts, so this counts the events of all
        // starts together.
        EXPECT_EQ(world.Count("tenjin", "next_day_login"), c.nextDayEvents);
        EXPECT_EQ(firstDay, c.lastIsFirstDay);
        EXPECT_EQ(world.Prefs().GetInt("Korvo_KorvoLoginCount"), c.loginCount);
    }
}

TEST(LoginLifecycle, TheFirstStartIsRecordedOnceAndEnterGameRunsOnce) {
    sdk_test::World world({.start = LocalAt(2027, 3, 1, 10)});
    world.Boot();
    EXPECT_EQ(world.Prefs().GetInt("Korvo_FirstLoginFlag"), 1);
    EXPECT_EQ(world.Prefs().GetString("Korvo_FirstLoginTime"), "2027-03-01 10:00:00");
    EXPECT_TRUE(KorvoUtils::isNewUser());
    // Capturing begins after the boot, so the log holds an analytics start only if the second
    // handshake causes one.
    engine::LogCapture log;
    game::sdk::KVTools::Instance()->enterGame();
    game::sdk::KVTools::Instance()->InitSuccess();  // a second handshake does not start it again
    // The SDK starts in the frame after a handshake, so the absence of the log line means
    // something only once frames have run.
    world.Frames(2);
    EXPECT_FALSE(log.Contains("[KorvoAnalyticsManager] Init"));
    world.Restart(LocalAt(2027, 3, 1, 12));
    world.Boot();
    EXPECT_EQ(world.Prefs().GetString("Korvo_FirstLoginTime"), "2027-03-01 10:00:00");
}

TEST(LoginLifecycle, ThePlayerIsNewForTwentyFourHoursAfterTheFirstStart) {
    struct Case {
        engine::LocalDateTime now;
        bool isNew;
    };
    // The limit is 1440 minutes and is exclusive: 9:59:59 the next day is 1439.98 minutes after
    // the start and still new, 10:00:00 is not. A clock set back gives a negative difference,
    // which is below the limit too.
    const Case cases[] = {
        {LocalAt(2027, 3, 2, 9, 59, 59), true},  // 24 hours minus a second
        {LocalAt(2027, 3, 2, 10, 0, 0), false},  // exactly 1440 minutes
        {LocalAt(2027, 3, 2, 10, 0, 1), false},  // plus a second
        {LocalAt(2027, 2, 28, 10), true},        // clock set before the first start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::FormatLocalDateTime(c.now));
        sdk_test::World world({.start = LocalAt(2027, 3, 1, 10)});
        world.Boot();
        // No boot and no frame follow, so the clock still stands at the case's time when isNewUser
        // reads it; a few frames would blur the one-second cases.
        world.Restart(c.now);
        EXPECT_EQ(KorvoUtils::isNewUser(), c.isNew);
    }
}

// A first-login time that does not read back counts as no first start recorded: the player is new,
// and what a new player's first ad does (the conversion value) still happens.
TEST(LoginLifecycle, ACorruptFirstLoginTimeIsLoggedAndThePlayerCountsAsNew) {
    sdk_test::World world;
    EXPECT_TRUE(KorvoUtils::isNewUser());  // nothing recorded yet
    // A missing time reads as a valid 1 January 1990, while a corrupt one is an error. By its date
    // alone 1990 would be far more than 24 hours ago, so isNewUser has to treat it as nothing
    // recorded.
    EXPECT_EQ(KorvoUtils::GetDateTimeFromPrefs("FirstLoginTime").value(),
              (engine::LocalDateTime{.year = 1990, .month = 1, .day = 1}));
    // The helpers take the bare key, while the store holds it with the Korvo_ prefix, which a test
    // has to write out when it goes to the store directly.
    world.Prefs().SetString("Korvo_FirstLoginTime", "3/1/2027 10:00:00 AM");
    engine::LogCapture log;
    EXPECT_TRUE(KorvoUtils::isNewUser());
    EXPECT_TRUE(log.Contains("store corruption"));
    EXPECT_FALSE(KorvoUtils::GetDateTimeFromPrefs("FirstLoginTime").ok());
    game::sdk::KorvoAdManager::Instance()->CheckIn24UploadToConversionValue();
    EXPECT_TRUE(log.Contains("UpdateConversionValue 000011"));
    EXPECT_EQ(world.Prefs().GetInt("Korvo_Has24UploadToConversionValue"), 1);
    EXPECT_EQ(world.Prefs().GetString("Korvo_FirstLoginTime"),
              "3/1/2027 10:00:00 AM");  // left for inspection
}

TEST(LoginLifecycle, SdkWritesAreOnDiskAtOnce) {
    sdk_test::World world;
    KorvoUtils::SavePrefsIntByKeyValue("IV1ReachTimes", 4);
    // A dirty store would mean that the value still waits for a save and could be lost if the app
    // were killed.
    EXPECT_FALSE(world.Prefs().IsDirty());
    // The check also sets the flag: the first call returns true and stores 1, so the same question
    // gets false from then on. Calling it just to look uses up the first time.
    EXPECT_TRUE(KorvoUtils::IfFirstCheckPrefs("hasLogined"));
    EXPECT_FALSE(KorvoUtils::IfFirstCheckPrefs("hasLogined"));
    EXPECT_EQ(world.Prefs().GetInt("Korvo_hasLogined"), 1);
}

TEST(KorvoUtils, LinksGoThroughTheAddressOpenerAndTheLanguageTestReadsTheDevice) {
    sdk_test::World world;
    auto opener = std::make_unique<engine::platform::RecordingUrlOpener>(
        std::vector<std::string>{"http", "https", "itms-apps", "mqqapi"});
    // Taken before the opener is moved into the service. The move hands over ownership but leaves
    // the object where it is, so the reference holds as long as the service does.
    engine::platform::RecordingUrlOpener& recorded = *opener;
    engine::ScopedService<engine::platform::UrlOpener> service(std::move(opener));
    engine::Service<game::sdk::SdkSettings>::Get().privacyPolicyUrl =
        "https://example.org/PrivacyPolicy.html";
    engine::Service<game::sdk::SdkSettings>::Get().qqGroupNumber = "123456";
    // The space and the ampersand must be escaped to %20 and %26, or the key would end at the
    // ampersand and the rest would read as another parameter.
    engine::Service<game::sdk::SdkSettings>::Get().qqGroupKey = "a b&c";
    KorvoUtils::OpenPrivacyURL();
    KorvoUtils::JoinQQGroup();
    KorvoUtils::OpenReviewURL();
    KorvoUtils::OpenUrl("javascript:alert(1)");  // refused by the allow-list, logged
    // Four links were asked for, but the javascript scheme is not in the opener's list, so three
    // are recorded. The assertion also protects the indexing below.
    ASSERT_EQ(recorded.Opened().size(), 3u);
    EXPECT_EQ(recorded.Opened()[0], "https://example.org/PrivacyPolicy.html");
    EXPECT_EQ(
        recorded.Opened()[1],
        "mqqapi://card/show_pslcard?src_type=internal&version=1&uin=123456&key=a%20b%26c&card_type=group"
        "&source=external&jump_from=webapi");
    // With a start position of 0, rfind can match only at the front, so this tests for a prefix
    // and lets the address go on after it.
    EXPECT_EQ(recorded.Opened()[2].rfind(game::sdk::StaticStringsKey::REVIEW_URL, 0), 0u);

    // The cast holds because every run of the test world installs a FixedDeviceInfo.
    auto& device =
        static_cast<engine::platform::FixedDeviceInfo&>(engine::Service<engine::platform::DeviceInfo>::Get());
    for (const auto& [language, cn] : std::vector<std::pair<std::string, bool>>{
             {"ChineseSimplified", true}, {"Chinese", true}, {"English", false}, {"Japanese", false}}) {
        device.language = language;
        EXPECT_EQ(KorvoUtils::IsCN(), cn) << language;
    }
}
