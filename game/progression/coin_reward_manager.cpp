/*
 * Grants the follow bonus on the first tap only; InstagramFollowButtonTapped guards against a
 * second grant and decides at start whether the badge shows.
 */
#include "game/progression/coin_reward_manager.h"

#include "game/progression/total_coin_observer.h"
#include "game/values/player_values.h"

namespace game::progression {

using game::values::InstagramFollowButtonTapped;

void CoinRewardManager::OnStart() {
    SetRewardActive(!InstagramFollowButtonTapped::Value());
    AddSubscription(followLinkClicked.Subscribe([this] { OnFollowLinkClicked(); }));
}

void CoinRewardManager::OnFollowLinkClicked() {
    SetRewardActive(false);
    if (!InstagramFollowButtonTapped::Value()) {
        // The bonus goes to the observer's Coin or, without an observer, to TotalCoin, never to
        // both: 250 becomes 350.
        if (TotalCoinObserver* coins = TotalCoinObserver::Singleton.Get())
            coins->Coin.SetValue(coins->Coin.Value() + INSTA_RWD);
        else
            game::values::TotalCoin::SetValue(game::values::TotalCoin::Value() + INSTA_RWD);
    }
    InstagramFollowButtonTapped::SetValue(true);
}

}  // namespace game::progression
