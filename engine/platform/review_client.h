// The store's in-app review: first a request for a review flow, which completes with an error
// code or with review information, then a launch of the flow with that information, which
// completes with an error code. The player's verdict never comes back. Callbacks run on the main
// thread, at once or in a later frame, as the implementation needs.
//   HeadlessReviewClient  completes at once with the outcomes it was given (tests, headless runs).
//   A desktop card that asks the player is built by the game on this interface.
#pragma once

#include <cstdint>
#include <functional>

namespace engine::platform {

enum class ReviewErrorCode {
    NoError,
    PlayStoreNotFound,  // no store on the device
    InvalidRequest,
    InternalError,
    ServiceUnavailable,  // no network, store busy
};
const char* ToString(ReviewErrorCode code);

// What a successful request hands to the launch; opaque to the game.
struct ReviewInfo {
    std::uint64_t token = 0;
};

class ReviewClient {
public:
    virtual ~ReviewClient() = default;
    virtual void RequestReviewFlow(std::function<void(ReviewErrorCode, ReviewInfo)> done) = 0;
    virtual void LaunchReviewFlow(const ReviewInfo& info, std::function<void(ReviewErrorCode)> done) = 0;
};

class HeadlessReviewClient final : public ReviewClient {
public:
    ReviewErrorCode requestOutcome = ReviewErrorCode::NoError;
    ReviewErrorCode launchOutcome = ReviewErrorCode::NoError;

    void RequestReviewFlow(std::function<void(ReviewErrorCode, ReviewInfo)> done) override;
    void LaunchReviewFlow(const ReviewInfo& info, std::function<void(ReviewErrorCode)> done) override;

    int Requests() const { return _requests; }
    // Launches made with information from a successful request of this client.
    int Launches() const { return _launches; }

private:
    int _requests = 0;
    int _launches = 0;
    std::uint64_t _issued = 0;
};

}  // namespace engine::platform
