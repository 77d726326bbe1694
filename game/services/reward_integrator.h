// RewardIntegrator: the game's own wait for a reward or an interstitial, with a full-screen mask
// while one is pending. Not on any path: every ad the game shows goes through the SDK facade, and
// nothing here sets the flags the waiters look for (whoever connects an ad manager does).
#pragma once

#include <functional>

#include "engine/core/handle.h"
#include "engine/core/scene_object.h"
#include "engine/task/task.h"
#include "game/common/scene_singleton.h"

namespace game::services {

class RewardIntegrator final : public game::common::SceneSingleton<RewardIntegrator> {
public:
    engine::Handle<engine::SceneObject> _AdMask;
    bool _received = false;
    bool _receivedINT = false;

    // Shows the mask and calls onReceivedReward once _received is set.
    void ShowReward(std::function<void()> onReceivedReward);
    // Calls onReceived at once while the interval timer forbids an ad; otherwise waits for
    // _receivedINT under the mask and restarts the timer.
    void ShowInterstitial(std::function<void()> onReceived);

protected:
    void OnStart() override;

private:
    engine::task::Task Wait(bool RewardIntegrator::*flag, std::function<void()> then);
    void SetMask(bool visible);

    engine::task::TaskHandle _subscriber;
    engine::task::TaskHandle _subscriberINST;
};

}  // namespace game::services
