// AdUnits: the ad-unit ids of one platform (opaque strings issued by the ad network), as the
// game's own ad layer would use them. An id that is absent or empty is no unit.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace game::services {

class AdUnits {
public:
    AdUnits() = default;
    AdUnits(std::optional<std::string> interstitial,
            std::optional<std::vector<std::optional<std::string>>> rewards, std::optional<std::string> banner)
        : _interstitial(std::move(interstitial)),
          _rewards(rewards ? std::move(*rewards) : std::vector<std::optional<std::string>>{}),
          _banner(std::move(banner)) {}

    const std::optional<std::string>& Interstitial() const { return _interstitial; }
    const std::vector<std::optional<std::string>>& Rewards() const { return _rewards; }
    const std::optional<std::string>& Banner() const { return _banner; }
    bool HasInterstitial() const { return _interstitial && !_interstitial->empty(); }
    bool HasBanner() const { return _banner && !_banner->empty(); }
    bool HasRewared(int index) const {
        return index >= 0 && static_cast<std::size_t>(index) < _rewards.size() && _rewards[index] &&
               !_rewards[index]->empty();
    }
    std::optional<std::string> Rewarded(int index) const {
        return HasRewared(index) ? _rewards[index] : std::nullopt;
    }

private:
    std::optional<std::string> _interstitial;
    std::vector<std::optional<std::string>> _rewards;
    std::optional<std::string> _banner;
};

}  // namespace game::services
