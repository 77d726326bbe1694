// DiamondAnimator: the stage reward's flight. Ten coin tokens scatter from the template's place and
// fly to the coin counter; each arrival hides its token, raises the balance by a tenth of the
// reward and asks for a haptic tap and the coin sound, and the last one raises OnAnimEnd. Tokens
// are cloned from the template on first use and reused afterwards.
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/rx/observable.h"
#include "engine/rx/subject.h"
#include "engine/rx/unit.h"
#include "engine/ui/ui_rect.h"

namespace game::progression {

class DiamondAnimator final : public engine::Component {
public:
    static constexpr int TOKEN_COUNT = 10;

    engine::Handle<engine::ui::UiRect> From;    // the token template; its place is the start point
    engine::Handle<engine::ui::UiRect> Target;  // the coin counter
    std::array<engine::Handle<engine::ui::UiRect>, TOKEN_COUNT> Diamonds;

    // Moves TotalCoinObserver's Coin from prevCount to nextCount in ten steps, one per arrival.
    void PlayAnimation(std::int32_t prevCount, std::int32_t nextCount);
    engine::rx::Observable<engine::rx::Unit> OnAnimEnd() const { return _animEndSbj.AsObservable(); }

private:
    float Random(float lo, float hi);

    engine::rx::Subject<engine::rx::Unit> _animEndSbj;
    // A fixed seed: the same session gives the same scatter, which replays rely on.
    std::uint64_t _random = 0x5DEECE66DULL;
};

}  // namespace game::progression
