// The order of the messages follows the phone SDK: a load answers once, loaded or failed; a show
// sends its start, then exactly one of close or failure. A show the dice fail starts and then
// fails while playing (half a second in, at most half the ad's time); a show asked for with nothing
// loaded fails at once, with no start. A rewarded video closes with "True" when the reward was
// earned and "False" otherwise, after its end and reward notices.
// The ad's screen covers the game, and holds its focus, from its start to its end.
// `neverClose` withholds the close: the ad ends at its time (or at the viewer's close) and its screen
// goes, but no close message follows, which is what the ad watchdog is for.
#include "game/sdk/desktop/test_ad_network.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/format.h"
#include "engine/core/log.h"

namespace game::sdk::desktop {

using engine::platform::JavaValue;

TestAdNetwork::TestAdNetwork(TestAdsConfig config, Clock clock)
    : _config(config), _clock(std::move(clock)), _dice(config.seed) {}

engine::Result<JavaValue> TestAdNetwork::CallStatic(std::string_view method, std::span<const JavaValue>) {
    if (method == "preLoadInteraction") {
        Load(_interstitialCached, "KVInterstitialAdLoad", "KVInterstitialAdLoadFail");
        return JavaValue();
    }
    if (method == "interactionCached") return JavaValue(_interstitialCached && _showing == Showing::Nothing);
    if (method == "showInteractionVideoAd") {
        ShowInterstitial();
        return JavaValue();
    }
    if (method == "preloadRewardAd") {
        Load(_videoCached, "KVVideoAdLoaded", "KVVideoAdLoadFail");
        return JavaValue();
    }
    if (method == "isRewardVideoCached") return JavaValue(_videoCached && _showing == Showing::Nothing);
    if (method == "showRewardVideo") {
        ShowVideo();
        return JavaValue();
    }
    if (method == "preloadNativeAd") {
        // The test network has no native ads to fill with.
        At(_config.loadLatencySeconds, "KVNativeAdLoadFail");
        return JavaValue();
    }
    return engine::Error(engine::Format("test ads: NBSDKManager has no static method '{}'", method));
}

engine::Result<JavaValue> TestAdNetwork::GetStatic(std::string_view field) {
    return engine::Error(engine::Format("test ads: NBSDKManager has no static field '{}'", field));
}

void TestAdNetwork::At(double delay, std::string method, std::string text) {
    Timed t{Now() + delay, std::move(method), std::move(text)};
    // Equal times keep their posting order.
    auto it = std::upper_bound(_timeline.begin(), _timeline.end(), t.at,
                               [](double at, const Timed& e) { return at < e.at; });
    _timeline.insert(it, std::move(t));
}

void TestAdNetwork::Load(bool cached, const char* loaded, const char* failed) {
    if (cached) {
        At(_config.loadLatencySeconds, loaded);
        return;
    }
    // The cache fills when the answer goes out, not before: a show asked for while the load is
    // still on its way finds nothing.
    At(_config.loadLatencySeconds, _dice.Roll(_config.fillRate) ? loaded : failed);
}

double TestAdNetworkPump::RestSeconds() const {
    if (!network) return engine::REST_FOREVER;
    return std::max(0.0, network->NextDue() - GetEngine().GetTime().realtimeSinceStartup);
}

double TestAdNetwork::NextDue() const {
    return _timeline.empty() ? engine::REST_FOREVER : _timeline.front().at;
}

void TestAdNetwork::Pump() {
    const double now = Now();
    while (!_timeline.empty() && _timeline.front().at <= now) {
        Timed t = std::move(_timeline.front());
        _timeline.pop_front();
        if (t.method == "KVInterstitialAdLoad") {
            _interstitialCached = true;
        } else if (t.method == "KVVideoAdLoaded") {
            _videoCached = true;
        } else if (t.method == "#end") {
            // The end of an ad's time on screen; the text names the show it belongs to.
            if (t.text == std::to_string(_showId) && _showing != Showing::Nothing &&
                (_closesByItself || _closesEarly))
                EndShow(!_closesEarly);
            continue;
        }
        if (_clock.post) _clock.post(t.method, t.text);
    }
}

void TestAdNetwork::ShowInterstitial() {
    const bool fails = _dice.Roll(_config.showFailureRate);
    if (!_interstitialCached || _showing != Showing::Nothing) {
        At(0, "KVInterstitialAdsShowFail");
        return;
    }
    _interstitialCached = false;
    At(0, "KVInterstitialAdShow");
    if (fails) {
        At(FailAfter(), "KVInterstitialAdsShowFail");
        return;
    }
    SetShowing(Showing::Interstitial);
    _showStarted = Now();
    _closesEarly = false;
    ++_showId;
    At(_config.adDurationSeconds, "#end", std::to_string(_showId));
}

void TestAdNetwork::ShowVideo() {
    const bool fails = _dice.Roll(_config.showFailureRate);
    const bool early = _dice.Roll(_config.earlyCloseRate);
    if (!_videoCached || _showing != Showing::Nothing) {
        At(0, "KVVideoAdPlayFail");
        return;
    }
    _videoCached = false;
    At(0, "KVVideoAdPlayStart");
    if (fails) {
        At(FailAfter(), "KVVideoAdPlayFail");
        return;
    }
    SetShowing(Showing::RewardedVideo);
    _showStarted = Now();
    _closesEarly = early;
    ++_showId;
    // A viewer who gives up does so half-way through the countdown.
    At(early ? _config.adDurationSeconds / 2 : _config.adDurationSeconds, "#end", std::to_string(_showId));
}

void TestAdNetwork::SetShowing(Showing showing) {
    const bool covered = showing != Showing::Nothing;
    const bool wasCovered = _showing != Showing::Nothing;
    _showing = showing;
    if (covered != wasCovered && _clock.cover) _clock.cover(covered);
}

void TestAdNetwork::EndShow(bool earned) {
    const Showing was = _showing;
    SetShowing(Showing::Nothing);
    if (_config.neverClose) {
        engine::Log::Warn("test ads: the ad ended and its close is withheld (neverClose)");
        return;
    }
    if (was == Showing::Interstitial) {
        At(0, "KVInterstitialAdClose");
        return;
    }
    if (earned) {
        At(0, "KVVideoAdPlayEnd");
        At(0, "KVVideoAdDidRewardedSuccess");
    }
    At(0, "KVVideoAdPlayClosed", earned ? "True" : "False");
}

double TestAdNetwork::FailAfter() const {
    return std::min(0.5, _config.adDurationSeconds / 2);
}

double TestAdNetwork::CountdownLeft() const {
    if (_showing == Showing::Nothing) return 0;
    return std::max(0.0, _config.adDurationSeconds - (Now() - _showStarted));
}

bool TestAdNetwork::CloseByViewer() {
    if (_showing == Showing::Nothing || CountdownLeft() > 0) return false;
    EndShow(!_closesEarly);
    return true;
}

}  // namespace game::sdk::desktop
