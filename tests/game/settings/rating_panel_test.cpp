/*
 * Follows a rating through its two routes: the platform's review flow, started by Show, and the
 * panel with five stars. Both store ALREADY_RATED, and the review is not requested again once that
 * is set. Submitting the panel opens one link, a feedback mail for a low rating or the store page
 * for a high one. The last tests check the mail itself, first the device list in its body and then
 * the encoding that keeps odd device texts within that body.
 */
#include "game/settings/rating_panel.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/ui/text_label.h"
#include "tests/game/settings/settings_world.h"

namespace game::settings {
namespace {

using engine::platform::ReviewErrorCode;

// Percent-decoding, to read back what the link carries.
std::string Decode(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Needs two characters after the sign: "%41" becomes "A", while a cut-off "%4" is copied
        // as it stands. Each code yields one byte, so %C3%A9 gives the two UTF-8 bytes of é.
        if (s[i] == '%' && i + 2 < s.size()) {
            out += static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16));
            // Skips the two hex digits; the loop's own step passes the percent sign.
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

TEST(Rating, TheReviewIsRequestedOncePerInstallation) {
    settings_test::World w;
    engine::LogCapture log;
    w.rating->Show();
    // The second call comes before any frame has run, so it must be turned away while the first
    // flow is still under way.
    w.rating->Show();
    w.Engine().StepFrames(3);
    EXPECT_EQ(w.Review().Requests(), 1);
    EXPECT_EQ(w.Review().Launches(), 1);
    // The default of -1 tells a flag that was never written from one stored as 0.
    EXPECT_EQ(w.Prefs().GetInt("ALREADY_RATED", -1), 1);
    EXPECT_TRUE(log.Contains("ShowReviewCoroutine End"));
    w.Restart(true);  // a later start: still nothing
    w.rating->Show();
    w.Engine().StepFrames(3);
    EXPECT_EQ(w.Review().Requests(), 1);
}

TEST(Rating, AFailedReviewFlowIsLoggedAndNotRepeated) {
    struct Case {
        ReviewErrorCode request, launch;
        const char* logged;
        int launches;
    };
    // A failed request must stop the flow before the launch, hence 0 launches. A failed launch has
    // been tried once, hence 1.
    const Case cases[] = {
        {ReviewErrorCode::ServiceUnavailable, ReviewErrorCode::NoError,
         "requestFlowOperation.Error != ReviewErrorCode.NoError", 0},
        {ReviewErrorCode::NoError, ReviewErrorCode::InternalError,
         "aunchFlowOperation.Error != ReviewErrorCode.NoError", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        settings_test::World w;
        // The outcomes are set before Show, which starts the flow that reads them.
        w.Review().requestOutcome = c.request;
        w.Review().launchOutcome = c.launch;
        engine::LogCapture log;
        w.rating->Show();
        w.Engine().StepFrames(3);
        EXPECT_TRUE(log.Contains(c.logged));
        EXPECT_FALSE(log.Contains("ShowReviewCoroutine End"));
        EXPECT_EQ(w.Review().Launches(), c.launches);
        // The flag is stored even when the flow failed, which is why the request is not repeated.
        EXPECT_EQ(w.Prefs().GetInt("ALREADY_RATED", -1), 1);
    }
}

TEST(Rating, StarsLightUpToTheChosenOneAndSubmitLeadsByRating) {
    struct Case {
        int star;  // 0-based index tapped
        bool mail;
    };
    // The indexes 2 and 3 sit on either side of the limit: three stars lead to the mail, four to
    // the store page. The indexes 0 and 4 check the two ends.
    for (const Case c : {Case{2, true}, Case{3, false}, Case{0, true}, Case{4, false}}) {
        SCOPED_TRACE(c.star);
        settings_test::World w;
        RatingPanel& r = *w.rating;
        r._panel->SetActive(true);
        engine::ui::Button& submit = *r._submitBtn.Get();
        // Submit stays disabled until a star is chosen, so a rating of 0 cannot be sent.
        EXPECT_FALSE(submit.IsInteractable());
        r._stars[static_cast<std::size_t>(c.star)]->Click();
        EXPECT_EQ(r.rate, c.star + 1);
        // With index 2 tapped, stars 0 to 2 take the active colour and stars 3 and 4 the inactive
        // one.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(
                r._stars[static_cast<std::size_t>(i)]->Owner().GetComponent<engine::ui::Image>()->GetColor(),
                i <= c.star ? r.activeStarColor : r.deactiveStarColor);
        EXPECT_TRUE(submit.IsInteractable());
        EXPECT_EQ(submit.Owner().GetComponentInChildren<engine::ui::TextLabel>()->GetColor(),
                  r.activeSubmitColor);
        submit.Click();
        EXPECT_FALSE(r._panel->IsActiveSelf());
        EXPECT_EQ(w.Prefs().GetInt("ALREADY_RATED", -1), 1);
        ASSERT_EQ(w.Opener().Opened().size(), 1u);
        const std::string& opened = w.Opener().Opened()[0];
        // Searching backwards from position 0 matches at the very start or not at all, so this
        // tests the beginning of the link and leaves the subject and body open.
        if (c.mail)
            EXPECT_EQ(opened.rfind("mailto:" + DefaultLinkSettings().feedbackMailAddress + "?subject=", 0),
                      0u);
        else
            EXPECT_EQ(opened, DefaultLinkSettings().storePageURL);
    }
}

TEST(Rating, TheMailBodyListsTheDeviceUnderARule) {
    // All device values are fixed, so the whole body can be compared exactly, including the line
    // ending passed in.
    engine::platform::FixedDeviceInfo device;
    device.model = "Pixel 7";
    device.os = "Android OS 14 / API-34";
    device.language = "Japanese";
    EXPECT_EQ(RatingPanel::MailBody(device, "\r\n"),
              "\r\n\r\n-----------------------------\r\n\r\n"
              "Device   : Pixel 7\r\nOS       : Android OS 14 / API-34\r\nVer      : 1.0.1\r\nLanguage : "
              "Japanese\r\n");
}

TEST(Rating, HostileDeviceTextsStayInsideTheMailBody) {
    engine::platform::FixedDeviceInfo device;
    // The device texts carry the characters that divide a mail link into fields, along with line
    // breaks and a ready-made %0A.
    device.model = "X&cc=thief@evil.example&bcc=a@b?subject=#top";
    device.os = "Linux\r\nBcc: thief@evil.example\n%0Aq\"' <script>";
    device.language = "日本語 100%";
    const std::string body = RatingPanel::MailBody(device);
    const std::string link = RatingPanel::MailLink("feedback@drawfix.example", "意见 & 反馈?", body);

    EXPECT_TRUE(engine::platform::CheckUrlAllowed(link, engine::platform::DEFAULT_URL_SCHEMES).ok());
    // The one ? and the one & are the separators that MailLink writes itself. A second of either
    // would mean that a character from the texts went in unencoded and began another field.
    EXPECT_EQ(std::count(link.begin(), link.end(), '?'), 1);
    EXPECT_EQ(std::count(link.begin(), link.end(), '&'), 1);
    EXPECT_EQ(link.find('#'), std::string::npos);
    EXPECT_EQ(link.find_first_of(" \r\n\"'<>"), std::string::npos);
    // The 9 is the length of "?subject=", and the 6 used below is the length of "&body=".
    const std::size_t subject = link.find("?subject=") + 9, bodyAt = link.find("&body=");
    ASSERT_NE(bodyAt, std::string::npos);
    EXPECT_EQ(Decode(link.substr(subject, bodyAt - subject)), "意见 & 反馈?");
    // Decoding must return the body unchanged. The %0A in the device text has to come back as
    // those three characters, which works because its percent sign was encoded too.
    EXPECT_EQ(Decode(link.substr(bodyAt + 6)), body);
    // Only letters, digits and - . _ ~ pass unencoded.
    EXPECT_EQ(RatingPanel::EscapeDataString("aZ09-._~ /+%é"), "aZ09-._~%20%2F%2B%25%C3%A9");
}

}  // namespace
}  // namespace game::settings
