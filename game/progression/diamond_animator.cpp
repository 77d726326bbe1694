/*
 * Plays the coin flight as one tween sequence per token. A first pass puts the tokens at the start
 * point, reusing or cloning them; a second builds their sequences. The balance, haptics, sound and
 * end signal all hang on each sequence's closing callback, so they follow the arrivals rather than
 * the call.
 */
#include "game/progression/diamond_animator.h"

#include <cmath>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "game/common/game_sounds.h"
#include "game/progression/taptic_active_manager.h"
#include "game/progression/total_coin_observer.h"

namespace game::progression {

namespace ui = engine::ui;
namespace tween = engine::tween;

float DiamondAnimator::Random(float lo, float hi) {
    // SplitMix64: the same numbers on every machine and library.
    std::uint64_t z = (_random += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    // The top 24 bits fit a float exactly, so unit runs from 0 to 16777215/16777216 and stays
    // below 1.
    const float unit = static_cast<float>(z >> 40) / static_cast<float>(1ULL << 24);
    return lo + (hi - lo) * unit;
}

void DiamondAnimator::PlayAnimation(std::int32_t prevCount, std::int32_t nextCount) {
    ui::UiRect* from = From.Get();
    if (!from) return;
    const ui::Vec3 start = from->Position();
    engine::SceneObject* parent = Owner().Parent();
    for (int i = 0; i < TOKEN_COUNT; ++i) {
        // A token marked destroyed may still resolve through its handle, so it is checked
        // separately and replaced by a new clone.
        if (ui::UiRect* token = Diamonds[i].Get(); token && !token->IsDestroyed()) {
            token->SetPosition(start);
            token->Owner().SetActive(true);
            continue;
        }
        // A clone of the template: the same picture and size, under this component's parent.
        engine::SceneObject& clone = Owner().GetScene().CreateObject(from->Owner().Name(), parent);
        clone.SetActive(from->Owner().IsActiveSelf());
        auto& rect = clone.AddComponent<ui::UiRect>();
        rect.SetAnchors(from->AnchorMin(), from->AnchorMax());
        rect.SetPivot(from->Pivot());
        rect.SetSizeDelta(from->SizeDelta());
        rect.SetPosition(start);
        rect.SetLocalRotation(0);
        if (auto* image = from->GetComponent<ui::Image>()) {
            auto& copy = clone.AddComponent<ui::Image>();
            copy.SetSprite(image->GetSprite());
            copy.SetColor(image->GetColor());
            // Keeps the flying tokens from catching taps meant for the controls beneath them.
            copy.SetRaycastTarget(false);
        }
        Diamonds[i] = engine::Handle<ui::UiRect>(rect);
    }
    for (int i = 0; i < TOKEN_COUNT; ++i) {
        ui::UiRect* token = Diamonds[i].Get();
        ui::UiRect* target = Target.Get();
        if (!token || !target) continue;
        const ui::Vec3 scatter = start + ui::Vec3(Random(-10, 10), Random(-10, 10), 0);
        tween::Sequence s = tween::MakeSequence();
        s.Append(tween::MoveTo(*token, scatter, 0.4f).SetEase(tween::Ease::OutQuad));
        // The growing delay staggers the arrivals by 0.04 s: token 0 lands at 0.4 + 0.05 + 0.7 =
        // 1.15 s, token 9 at 1.51 s.
        s.Append(tween::MoveTo(*token, target->Position(), 0.7f)
                     .SetEase(tween::Ease::OutCubic)
                     .SetDelay(0.05f + 0.04f * static_cast<float>(i)));
        engine::Handle<ui::UiRect> handle = Diamonds[i];
        s.AppendCallback([this, handle, i, prevCount, nextCount] {
            if (auto* t = handle.Get()) t->Owner().SetActive(false);
            const double f = static_cast<double>(i + 1) / TOKEN_COUNT;
            // Each step is computed from prevCount, so truncation does not add up. From 100 to 125
            // the first arrivals give 102 and 105, and the last has f = 1 and gives exactly 125.
            const auto coin = static_cast<std::int32_t>(prevCount + (nextCount - prevCount) * f);
            if (auto* observer = TotalCoinObserver::Singleton.Get()) observer->Coin.SetValue(coin);
            TapticActiveManager::Impact();
            game::common::GameSounds::Play(game::common::GameSound::Coin);
            // The highest index has the longest delay, so its arrival ends the flight.
            if (i + 1 == TOKEN_COUNT) _animEndSbj.OnNext();
        });
        // Ties the sequence to this component, because the callback uses this.
        s.SetLink(*this);
    }
}

}  // namespace game::progression
