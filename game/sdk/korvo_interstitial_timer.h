// Decides for every interstitial request whether one may be shown at all, by three rules applied
// in order: the first PreTimesN requests of a pacing type never show (persisted count); after the
// first request that passed, only every PerM-th request goes on (counted in memory since start);
// and more than MinTimeL seconds of game time must have passed since the last ad closed.
#pragma once

#include "game/common/korvo_scene_singleton.h"
#include "game/sdk/korvo_sdk_manager.h"

namespace game::sdk {

class KorvoInterstitialTimer final : public game::common::KorvoSceneSingleton<KorvoInterstitialTimer> {
public:
    int IV1Times = 0;
    int IV2Times = 0;
    double startedTime = 0;  // game clock when the last ad closed; 0 counts from the app's start

    // True when an interstitial of this type may be shown now; updates the counters either way.
    bool CanShow(KorvoSDKManager::IVType _ivType);
    // The first-N rule; also counts the request.
    bool CheckIfReachFirstNTimes(KorvoSDKManager::IVType _ivType);
    // Restarts the interval: an interstitial or a rewarded video has just closed.
    void StartTimer();
};

}  // namespace game::sdk
