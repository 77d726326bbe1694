/*
 * Each request starts a coroutine that checks its flag once a frame and runs the callback when the
 * flag is set. Rewards and interstitials have separate flags and task handles, so a new request
 * replaces only a pending one of its own kind.
 */
#include "game/services/reward_integrator.h"

#include "game/services/interstitial_timer.h"
#include "game/settings/notification_manager.h"

namespace game::services {

namespace {
// The reminders' manager is told whenever the game's own ad layer puts an ad on screen.
void MarkAdForNotifications() {
    if (auto* notifications = game::settings::NotificationManager::Instance()) notifications->_IsAd = true;
}
}  // namespace

void RewardIntegrator::OnStart() {
    SetMask(false);
}

void RewardIntegrator::SetMask(bool visible) {
    if (auto* mask = _AdMask.Get()) mask->SetActive(visible);
}

// The member pointer lets one coroutine serve both flags. The flag is tested before the first
// suspension, so one already set ends the wait without a frame passing.
engine::task::Task RewardIntegrator::Wait(bool RewardIntegrator::*flag, std::function<void()> then) {
    while (!(this->*flag)) co_await engine::task::NextFrame();
    if (then) then();
}

void RewardIntegrator::ShowReward(std::function<void()> onReceivedReward) {
    MarkAdForNotifications();
    SetMask(true);
    // Stopping the earlier waiter first drops its callback; the flag is then cleared so that an
    // old reward cannot satisfy the new request.
    _subscriber.Stop();
    _received = false;
    _subscriber = StartTask(Wait(&RewardIntegrator::_received, std::move(onReceivedReward)));
}

void RewardIntegrator::ShowInterstitial(std::function<void()> onReceived) {
    _subscriberINST.Stop();
    InterstitialTimer* timer = InterstitialTimer::Instance();
    // A missing timer counts as a refusal, so the caller continues at once and no mask appears.
    if (!timer || !timer->CanShow()) {
        if (onReceived) onReceived();
        return;
    }
    SetMask(true);
    MarkAdForNotifications();
    _receivedINT = false;
    _subscriberINST = StartTask(Wait(&RewardIntegrator::_receivedINT, std::move(onReceived)));
    // The interval runs from the request, not from the end of the ad.
    timer->StartTimer();
}

}  // namespace game::services
