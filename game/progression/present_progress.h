// PresentProgress: the gift bar over the stage card. One segment per level, ending in the gift
// segment; the first gift comes after firstPartCount levels, every later one after the remote
// SkinProgressCount levels. The bar keeps nothing: each level start redraws it from the level.
//   progress.SetCurrentPhaseFromLevelBefore(level);   // level start
//   progress.SetCurrentPhaseComplete();               // solved
//   if (progress.IsPresentPhase(cleared)) ...         // first clear: a skin offer is due
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/render/animator.h"
#include "engine/ui/color.h"
#include "engine/ui/image.h"
#include "game/common/palette.h"

namespace game::progression {

class PresentProgress final : public engine::Component {
public:
    // All segment images in order, the gift last; each carries an animator with a float "Speed".
    std::vector<engine::Handle<engine::ui::Image>> _progressParts;
    engine::ui::Color _colorComplete = common::palette::GOLD;
    engine::ui::Color _colorCurrent = common::palette::GREEN;
    engine::ui::Color _colorNotComplete = engine::ui::Color::Hex(0xd9d2c5);
    std::int32_t currentIndex = 0;
    std::int32_t firstPartCount = 3;
    // The animators of _progressParts, same order; filled on first use.
    std::vector<engine::Handle<engine::render::Animator>> _progressAnimators;

    // Shows the bar for the level about to be played (levels count from 1).
    void SetCurrentPhaseFromLevelBefore(std::int32_t level);
    // Draws the bar: the first firstPartCount levels use that many segments, later ones progressCnt.
    void _SetCurrentPhaseFromLevelBeforeUntil3(std::int32_t level, std::int32_t progressCnt);
    // Tints the current segment complete and keeps only it animating.
    void SetCurrentPhaseComplete();
    // True when `level` is the gift segment of its cycle, with SkinProgressCount read now.
    bool IsPresentPhase(std::int32_t level) const;
    // Display index of `level` in its cycle.
    std::int32_t GetIndexFromLevel(std::int32_t level, std::int32_t progressCnt) const;

    // The gift cycle length in force: the remote SkinProgressCount kept between 1 and the number of
    // segment images, so that the bar that is drawn and the gift that is offered always agree.
    std::int32_t ProgressCount() const;
    // Number of segments shown by the last draw.
    std::int32_t DisplayedCount() const { return static_cast<std::int32_t>(_displayed.size()); }

protected:
    void OnStart() override;

private:
    void PrepareAnimators();
    void Restart(engine::render::Animator* animator, float speed);

    bool _prepared = false;
    std::vector<std::size_t> _displayed;  // indices into _progressParts of the displayed segments
};

}  // namespace game::progression
