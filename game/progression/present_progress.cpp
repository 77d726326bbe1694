// The gift bar's arithmetic. With F = firstPartCount and S = SkinProgressCount, levels 1..F form
// the first cycle and every S levels after it another; a cycle's last level is its gift. The bar
// shows the first n - 1 segment images of the list plus the gift image, n being the cycle length,
// so one list of images serves cycles of any length up to its size.
#include "game/progression/present_progress.h"

#include <algorithm>
#include <string>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "game/services/remote_config_data_store.h"

namespace game::progression {

namespace {

// Used only while the config store has no instance; ProgressCount clamps it just like a remote
// value.
constexpr std::int32_t DEFAULT_SKIN_PROGRESS_COUNT = 10;

std::int32_t RemoteSkinProgressCount() {
    const auto* store = game::services::RemoteConfigDataStore::Instance();
    return store ? store->SkinProgressCount.Value : DEFAULT_SKIN_PROGRESS_COUNT;
}

// A remainder that is never negative for a positive n. C++ keeps the dividend's sign, so level 0
// with n = 3 gives -1 % 3 = -1, and adding 3 before the second remainder makes it 2. An n of zero
// or below returns 0 instead of dividing by zero.
std::int32_t Mod(std::int32_t a, std::int32_t n) {
    return n > 0 ? ((a % n) + n) % n : 0;
}

}  // namespace

void PresentProgress::OnStart() {
    PrepareAnimators();
}

std::int32_t PresentProgress::ProgressCount() const {
    const std::int32_t remote = RemoteSkinProgressCount();
    // An empty list still counts as 1, because std::clamp needs its upper bound no lower than its
    // lower one.
    const std::int32_t most = std::max<std::int32_t>(1, static_cast<std::int32_t>(_progressParts.size()));
    const std::int32_t count = std::clamp(remote, 1, most);
    if (count != remote)
        engine::Log::Warn(engine::Format(
            "progression: SkinProgressCount {} is outside 1..{}; the gift bar uses {}", remote, most, count));
    return count;
}

// Zero-based place in the cycle. With firstPartCount 3 and progressCnt 10, level 3 gives 2, level
// 4 starts over at 0, level 13 gives 9 and level 14 gives 0 again.
std::int32_t PresentProgress::GetIndexFromLevel(std::int32_t level, std::int32_t progressCnt) const {
    const std::int32_t f = std::max(1, firstPartCount);
    if (level <= f) return Mod(level - 1, f);
    return Mod(level - f - 1, progressCnt);
}

// Compares the one-based place with the cycle length. With cycles of 3 and then 10, levels 3, 13
// and 23 are gifts: for 13, 13 - 3 - 1 = 9, and 9 + 1 = 10.
bool PresentProgress::IsPresentPhase(std::int32_t level) const {
    const std::int32_t f = std::max(1, firstPartCount);
    if (level <= f) return Mod(level - 1, f) + 1 == f;
    const std::int32_t s = ProgressCount();
    return Mod(level - f - 1, s) + 1 == s;
}

void PresentProgress::SetCurrentPhaseFromLevelBefore(std::int32_t level) {
    // One reading of the count serves both the index and the drawing, so the two cannot use
    // different cycle lengths. currentIndex has to be set before the draw, which tints by it.
    const std::int32_t s = ProgressCount();
    currentIndex = GetIndexFromLevel(level, s);
    PrepareAnimators();
    _SetCurrentPhaseFromLevelBeforeUntil3(level, s);
}

void PresentProgress::_SetCurrentPhaseFromLevelBeforeUntil3(std::int32_t level, std::int32_t progressCnt) {
    PrepareAnimators();
    const std::int32_t f = std::max(1, firstPartCount);
    const std::size_t parts = _progressParts.size();
    if (parts == 0) return;
    const std::size_t n = std::clamp<std::size_t>(
        static_cast<std::size_t>(std::max(1, level <= f ? f : progressCnt)), 1, parts);
    // With ten images and n = 3 this becomes 0, 1, 9: two plain segments, then the gift.
    _displayed.clear();
    for (std::size_t k = 0; k + 1 < n; ++k) _displayed.push_back(k);
    _displayed.push_back(parts - 1);

    // Everything is hidden first, since an earlier, longer cycle may have left more segments
    // active.
    for (auto& part : _progressParts)
        if (auto* image = part.Get()) image->Owner().SetActive(false);
    for (std::size_t k = 0; k < _displayed.size(); ++k) {
        // k is the place on the bar and entry the place in the image list. They differ at the gift
        // of a short cycle, and currentIndex is compared with k.
        const std::size_t entry = _displayed[k];
        const auto index = static_cast<std::int32_t>(k);
        if (auto* image = _progressParts[entry].Get()) {
            image->Owner().SetActive(true);
            image->SetColor(index < currentIndex   ? _colorComplete
                            : index > currentIndex ? _colorNotComplete
                                                   : _colorCurrent);
        }
        Restart(entry < _progressAnimators.size() ? _progressAnimators[entry].Get() : nullptr,
                index == currentIndex ? 1.0f : 0.0f);
    }
}

void PresentProgress::SetCurrentPhaseComplete() {
    PrepareAnimators();
    // Relies on the last draw for _displayed; before the first one the list is empty and nothing
    // changes.
    for (std::size_t k = 0; k < _displayed.size(); ++k) {
        const std::size_t entry = _displayed[k];
        const bool current = static_cast<std::int32_t>(k) == currentIndex;
        if (current)
            if (auto* image = _progressParts[entry].Get()) image->SetColor(_colorComplete);
        Restart(entry < _progressAnimators.size() ? _progressAnimators[entry].Get() : nullptr,
                current ? 1.0f : 0.0f);
    }
}

void PresentProgress::PrepareAnimators() {
    if (_prepared) return;
    _prepared = true;
    _progressAnimators.clear();
    for (auto& part : _progressParts) {
        auto* image = part.Get();
        auto* animator = image ? image->Owner().GetComponent<engine::render::Animator>() : nullptr;
        // A missing image or animator still takes a slot, so both lists keep the same indices.
        _progressAnimators.emplace_back(animator);
        if (animator) animator->SetFloat("Speed", 0);
    }
}

void PresentProgress::Restart(engine::render::Animator* animator, float speed) {
    if (!animator) return;
    animator->SetFloat("Speed", speed);
    // The state to re-enter is read from the animator, so no state name is fixed here.
    const std::string state = animator->CurrentStateName();
    // A stopped segment rests at the start of its pulse rather than frozen half-way through it.
    animator->CrossFade(state, 0, 0, speed > 0 ? engine::render::Animator::KEEP_TIME : 0.0f);
}

}  // namespace game::progression
