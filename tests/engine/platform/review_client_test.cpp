/*
 * Runs the two-step review flow against HeadlessReviewClient, whose outcomes are set in advance. A
 * request hands a ReviewInfo to its callback, and that object is what a launch needs. Both
 * counters are read afterwards to see how far the flow got.
 */
#include "engine/platform/review_client.h"

#include <gtest/gtest.h>

using engine::platform::HeadlessReviewClient;
using engine::platform::ReviewErrorCode;
using engine::platform::ReviewInfo;

namespace {

TEST(HeadlessReviewClient, RunsTheTwoStepsWithTheOutcomesItWasGiven) {
    struct Case {
        ReviewErrorCode request, launch;
        int launches;
        ReviewErrorCode last;
    };
    // A launch that ends in an error is still counted, as the second row shows. In the third the
    // request fails, so no launch is made and the request's error stays the last one.
    const Case cases[] = {
        {ReviewErrorCode::NoError, ReviewErrorCode::NoError, 1, ReviewErrorCode::NoError},
        {ReviewErrorCode::NoError, ReviewErrorCode::InternalError, 1, ReviewErrorCode::InternalError},
        {ReviewErrorCode::ServiceUnavailable, ReviewErrorCode::NoError, 0,
         ReviewErrorCode::ServiceUnavailable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.request));
        HeadlessReviewClient client;
        client.requestOutcome = c.request;
        client.launchOutcome = c.launch;
        ReviewErrorCode last = ReviewErrorCode::NoError;
        // The callbacks write to locals of this loop and the results are checked right after the
        // call, so they have to run before RequestReviewFlow returns.
        client.RequestReviewFlow([&](ReviewErrorCode error, ReviewInfo info) {
            last = error;
            if (error != ReviewErrorCode::NoError) return;
            client.LaunchReviewFlow(info, [&](ReviewErrorCode launched) { last = launched; });
        });
        EXPECT_EQ(client.Requests(), 1);
        EXPECT_EQ(client.Launches(), c.launches);
        EXPECT_EQ(last, c.last);
    }
}

TEST(HeadlessReviewClient, RefusesALaunchWithInformationItNeverIssued) {
    HeadlessReviewClient client;
    // Starts as NoError, so the check below also fails if the callback is never called.
    ReviewErrorCode got = ReviewErrorCode::NoError;
    client.LaunchReviewFlow(ReviewInfo{}, [&](ReviewErrorCode e) { got = e; });
    EXPECT_EQ(got, ReviewErrorCode::InvalidRequest);
    EXPECT_EQ(client.Launches(), 0);
}

}  // namespace
