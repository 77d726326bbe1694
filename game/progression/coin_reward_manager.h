// CoinRewardManager: the one-time bonus of 100 coins for tapping the follow link in the settings
// panel. It reaches the panel through two seams the panel fills: the follow link's clicks and the
// switch of the panel's reward badge.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/component.h"
#include "engine/rx/observable.h"
#include "engine/rx/unit.h"

namespace game::progression {

class CoinRewardManager final : public engine::Component {
public:
    static constexpr std::int32_t INSTA_RWD = 100;

    engine::rx::Observable<engine::rx::Unit> followLinkClicked;  // the follow link's OnClickLink
    std::function<void(bool)> setInstagramRewardActive;          // the panel's reward badge

    // What a tap on the follow link does (also the tools' way in).
    void OnFollowLinkClicked();

protected:
    void OnStart() override;

private:
    void SetRewardActive(bool active) const {
        if (setInstagramRewardActive) setInstagramRewardActive(active);
    }
};

}  // namespace game::progression
