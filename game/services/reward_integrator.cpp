#include "game/services/reward_integrator.h"

#include "game/services/interstitial_timer.h"

namespace game::services {

void RewardIntegrator::OnStart() {
    SetMask(false);
}

void RewardIntegrator::SetMask(bool visible) {
    if (auto* mask = _AdMask.Get()) mask->SetActive(visible);
}

engine::task::Task RewardIntegrator::Wait(bool RewardIntegrator::*flag, std::function<void()> then) {
    while (!(this->*flag)) co_await engine::task::NextFrame();
    if (then) then();
}

void RewardIntegrator::ShowReward(std::function<void()> onReceivedReward) {
    SetMask(true);
    _subscriber.Stop();
    _received = false;
    _subscriber = StartTask(Wait(&RewardIntegrator::_received, std::move(onReceivedReward)));
}

void RewardIntegrator::ShowInterstitial(std::function<void()> onReceived) {
    _subscriberINST.Stop();
    InterstitialTimer* timer = InterstitialTimer::Instance();
    if (!timer || !timer->CanShow()) {
        if (onReceived) onReceived();
        return;
    }
    SetMask(true);
    _receivedINT = false;
    _subscriberINST = StartTask(Wait(&RewardIntegrator::_receivedINT, std::move(onReceived)));
    timer->StartTimer();
}

}  // namespace game::services
