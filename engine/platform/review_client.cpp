/*
 * Completes each review step inside the call itself, so done has run before the method returns.
 * Successful requests number their tokens from 1 and _issued holds the latest, which lets a launch
 * check a token by range alone.
 */
#include "engine/platform/review_client.h"

namespace engine::platform {

const char* ToString(ReviewErrorCode code) {
    switch (code) {
        case ReviewErrorCode::NoError:
            return "NoError";
        case ReviewErrorCode::PlayStoreNotFound:
            return "PlayStoreNotFound";
        case ReviewErrorCode::InvalidRequest:
            return "InvalidRequest";
        case ReviewErrorCode::InternalError:
            return "InternalError";
        case ReviewErrorCode::ServiceUnavailable:
            return "ServiceUnavailable";
    }
    return "?";
}

void HeadlessReviewClient::RequestReviewFlow(std::function<void(ReviewErrorCode, ReviewInfo)> done) {
    // Counted before the outcome is looked at, so failed requests count too, though they use up no
    // token.
    ++_requests;
    if (requestOutcome != ReviewErrorCode::NoError) {
        done(requestOutcome, ReviewInfo{});
        return;
    }
    done(ReviewErrorCode::NoError, ReviewInfo{.token = ++_issued});
}

void HeadlessReviewClient::LaunchReviewFlow(const ReviewInfo& info,
                                            std::function<void(ReviewErrorCode)> done) {
    // Information this client never issued is what the store answers with InvalidRequest.
    if (info.token == 0 || info.token > _issued) {
        done(ReviewErrorCode::InvalidRequest);
        return;
    }
    // After two successful requests, tokens 1 and 2 get here and 3 does not. A token is not
    // consumed, and the launch counts even when launchOutcome is an error.
    ++_launches;
    done(launchOutcome);
}

}  // namespace engine::platform
