// TotalCoinObserver: the coin balance as an observable integer. It starts from the stored
// "TotalCoin" and writes every value back to it, so a change persists the moment it is made.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/rx/observable.h"
#include "engine/rx/reactive_property.h"
#include "engine/rx/subscription.h"
#include "game/common/singleton_field.h"

namespace game::progression {

class TotalCoinObserver final : public engine::Component {
public:
    engine::rx::ReactiveProperty<std::int32_t> Coin{0};

    static inline game::common::SingletonField<TotalCoinObserver> Singleton;

    // Changes of the balance (not the current value on subscription).
    engine::rx::Observable<std::int32_t> OnChangedCoin() const { return Coin.Changes(); }

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    engine::rx::Subscription _persist;
};

}  // namespace game::progression
