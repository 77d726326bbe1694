/*
 * Loads the stored coin balance into the observable before subscribing the write-back, and does so
 * only in the instance that claims the singleton.
 */
#include "game/progression/total_coin_observer.h"

#include "game/values/player_values.h"

namespace game::progression {

void TotalCoinObserver::OnCreate() {
    if (!Singleton.Claim(*this)) return;
    Coin.SetValue(game::values::TotalCoin::Value());
    _persist = Coin.Subscribe([](std::int32_t coin) { game::values::TotalCoin::SetValue(coin); });
}

void TotalCoinObserver::OnDestroy() {
    if (Singleton.Get() == this) Singleton.Clear();
}

}  // namespace game::progression
