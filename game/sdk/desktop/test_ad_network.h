// The desktop test-ad network: our own stand-in for the publisher's native ad SDK, registered on
// the Android bridge as com.korvo.nimbus.NBSDKManager. It answers the static calls the ad bridge
// makes and reports back through the native message queue to "AdObject", with the messages and in
// the order the phone SDK uses, after a load latency and an ad's time on screen (real time). Its
// decisions (fill, show failure, early close) come from one seeded stream, so the same settings
// and requests give the same run. Main thread only.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/platform/android_bridge.h"
#include "game/sdk/desktop/test_ads_config.h"

namespace game::sdk::desktop {

class TestAdNetwork final : public engine::platform::JavaClassBinding {
public:
    struct Clock {
        std::function<double()> realSeconds;                               // the real-time clock
        std::function<void(const std::string&, const std::string&)> post;  // method, text to "AdObject"
        // The ad's screen goes up over the game (true) or away (false): as on a phone, it holds the
        // game's focus while it is up.
        std::function<void(bool)> cover;
    };
    // What is on screen now.
    enum class Showing { Nothing, Interstitial, RewardedVideo };

    TestAdNetwork(TestAdsConfig config, Clock clock);

    engine::Result<engine::platform::JavaValue> CallStatic(
        std::string_view method, std::span<const engine::platform::JavaValue> args) override;
    engine::Result<engine::platform::JavaValue> GetStatic(std::string_view field) override;

    // Posts the messages whose time has come; once a frame.
    void Pump();
    // The real-time clock's reading at which Pump next has a message to post (infinity: none).
    double NextDue() const;

    const TestAdsConfig& Config() const { return _config; }
    Showing OnScreen() const { return _showing; }
    // Seconds left of the current ad's countdown (0 when it may be closed).
    double CountdownLeft() const;
    // The viewer's close control, shown once the countdown is over: closes the ad on screen. False
    // when there is nothing it may close yet.
    bool CloseByViewer();
    // Whether the ad on screen closes by itself at the end of its time (no window to click in).
    void SetClosesByItself(bool closes) { _closesByItself = closes; }

private:
    struct Timed {
        double at;
        std::string method, text;
    };
    void At(double delay, std::string method, std::string text = {});
    void Load(bool cached, const char* loaded, const char* failed);
    void ShowInterstitial();
    void ShowVideo();
    void EndShow(bool earned);
    void SetShowing(Showing showing);
    double FailAfter() const;
    double Now() const { return _clock.realSeconds ? _clock.realSeconds() : 0; }

    TestAdsConfig _config;
    Clock _clock;
    TestAdDice _dice;
    std::deque<Timed> _timeline;  // kept in time order
    bool _interstitialCached = false;
    bool _videoCached = false;
    Showing _showing = Showing::Nothing;
    double _showStarted = 0;
    bool _closesEarly = false;
    bool _closesByItself = true;
    std::uint64_t _showId = 0;  // tells the timed close of one show from the next
};

// Runs the network's Pump every frame; a hidden object that survives scene loads.
class TestAdNetworkPump final : public engine::Component {
public:
    std::shared_ptr<TestAdNetwork> network;

protected:
    void OnUpdate() override {
        if (network) network->Pump();
    }
    double RestSeconds() const override;
};

}  // namespace game::sdk::desktop
