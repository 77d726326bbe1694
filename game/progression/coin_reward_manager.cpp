#include "game/progression/coin_reward_manager.h"

#include "game/progression/total_coin_observer.h"
#include "game/stage/player_values.h"

namespace game::progression {

using game::stage::InstagramFollowButtonTapped;

void CoinRewardManager::OnStart() {
    SetRewardActive(!InstagramFollowButtonTapped::Value());
    AddSubscription(followLinkClicked.Subscribe([this] { OnFollowLinkClicked(); }));
}

void CoinRewardManager::OnFollowLinkClicked() {
    SetRewardActive(false);
    if (!InstagramFollowButtonTapped::Value()) {
        if (TotalCoinObserver* coins = TotalCoinObserver::Singleton.Get())
            coins->Coin.SetValue(coins->Coin.Value() + INSTA_RWD);
        else
            game::stage::TotalCoin::SetValue(game::stage::TotalCoin::Value() + INSTA_RWD);
    }
    InstagramFollowButtonTapped::SetValue(true);
}

}  // namespace game::progression
