// The seam to the three analytics services the SDK layer reports to (GameAnalytics, Tenjin, Umeng).
// A phone build puts each service's client behind it; the desktop build appends JSON lines
// (game/sdk/desktop). Sending never reports back: delivery is the client's business.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace game::sdk {

// Event parameters in the order the caller gave them (the order shows in the log line).
using EventParams = std::vector<std::pair<std::string, std::string>>;

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    // Starts the client; only GameAnalytics is started by this layer. The keys are never logged.
    virtual void Start(std::string_view /*build*/, std::string_view /*gameKey*/,
                       std::string_view /*secretKey*/) {}
    virtual void Send(std::string_view event, const EventParams& params) = 0;
    // The client to send through for the app's API key: Tenjin hands one out per key, as its
    // getInstance(apiKey) does; a client that needs no key is its own.
    virtual AnalyticsService& GetInstance(std::string_view /*apiKey*/) { return *this; }
};

// The installed clients, reached through engine::Service<AnalyticsServices>. A missing client (or a
// missing service) drops its events, as a build without that SDK would.
struct AnalyticsServices {
    std::unique_ptr<AnalyticsService> gameAnalytics;
    std::unique_ptr<AnalyticsService> tenjin;
    std::unique_ptr<AnalyticsService> umeng;
};

}  // namespace game::sdk
