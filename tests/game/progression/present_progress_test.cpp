// The gift bar: which segment a level shows, which levels are gifts, and what completing does.
#include "game/progression/present_progress.h"

#include <gtest/gtest.h>

#include "engine/render/animator.h"
#include "game/services/remote_config_data_store.h"
#include "tests/game/progression/progression_world.h"

namespace game::progression {
namespace {

using engine::render::Animator;

// The one looping state names Speed as its speed parameter, so the tests can tell a moving segment
// from a still one by reading that parameter: 1 moves, 0 stands.
std::shared_ptr<const engine::render::AnimatorController> Pulse() {
    auto c = std::make_shared<engine::render::AnimatorController>();
    c->parameters = {{.name = "Speed", .type = engine::render::ParameterType::Float, .defaultValue = 1}};
    c->states = {{.name = "Pulse",
                  .clip = {.name = "pulse", .length = 1, .loop = true, .curves = {}},
                  .speed = 1,
                  .speedParameter = "Speed"}};
    return c;
}

// A bar of 12 segment images (the last one the gift) and the remote store.
struct BarWorld : progression_test::ProgressionWorld {
    game::services::RemoteConfigDataStore& remote =
        Engine().CreateObject("RemoteConfigDataStore").AddComponent<game::services::RemoteConfigDataStore>();
    PresentProgress& bar = Engine().CreateObject("PresentProgress").AddComponent<PresentProgress>();
    std::vector<engine::ui::Image*> parts;

    // Each image goes into the bar's own list and into parts in the same order, so parts[i] and
    // _progressParts[i] are the same segment. The animator is added before the bar is first asked
    // to draw, and Speed() dereferences it without a check.
    BarWorld() {
        for (int i = 0; i < 12; ++i) {
            engine::ui::Image& image = ImageObject("Part" + std::to_string(i));
            image.Owner().AddComponent<Animator>(Pulse());
            bar._progressParts.emplace_back(image);
            parts.push_back(&image);
        }
    }
    // Indexes come out in ascending order, so the last entry is the rightmost part still active.
    std::vector<int> Shown() const {
        std::vector<int> shown;
        for (int i = 0; i < 12; ++i)
            if (parts[i]->Owner().IsActiveSelf()) shown.push_back(i);
        return shown;
    }
    float Speed(int part) const { return parts[part]->Owner().GetComponent<Animator>()->GetFloat("Speed"); }
};

TEST(PresentProgress, LevelsMapToTheirSegmentAndGiftsCloseEachCycle) {
    struct Case {
        std::int32_t skinProgressCount, level;
        std::int32_t index, segments;
        bool gift;
    };
    // Levels 1 to 3 form a short first cycle of 3 segments; after that the index is (level - 4) %
    // S. With S = 10, level 23 gives 19 % 10 = 9, the last of ten and so a gift. S is held between
    // 1 and the 12 images: for S = 40, level 15 gives 11 % 12 = 11, the gift.
    const Case cases[] = {
        {10, 1, 0, 3, false},
        {10, 2, 1, 3, false},
        {10, 3, 2, 3, true},
        {10, 4, 0, 10, false},
        {10, 12, 8, 10, false},
        {10, 13, 9, 10, true},
        {10, 14, 0, 10, false},
        {10, 23, 9, 10, true},
        {5, 8, 4, 5, true},
        {5, 9, 0, 5, false},
        {1, 4, 0, 1, true},
        {1, 5, 0, 1, true},
        // out of range remotely: kept to what the bar can show, and the gift agrees with the bar
        {0, 4, 0, 1, true},
        {40, 14, 10, 12, false},
        {40, 15, 11, 12, true},
    };
    BarWorld w;
    // One bar serves all the cases, so a layout must also undo the one before it: going from level
    // 3 to level 4 has to bring back segments that the 3-part bar had hidden.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "S=" << c.skinProgressCount << " level " << c.level);
        w.remote.SkinProgressCount.Value = c.skinProgressCount;
        w.bar.SetCurrentPhaseFromLevelBefore(c.level);
        EXPECT_EQ(w.bar.currentIndex, c.index);
        EXPECT_EQ(w.bar.DisplayedCount(), c.segments);
        EXPECT_EQ(w.bar.IsPresentPhase(c.level), c.gift);
        const std::vector<int> shown = w.Shown();
        // The size is asserted first because back() on an empty vector is undefined.
        ASSERT_EQ(static_cast<int>(shown.size()), c.segments);
        EXPECT_EQ(shown.back(), 11);  // the gift image always ends the bar
    }
}

TEST(PresentProgress, TintsAndSpeedsFollowTheCurrentSegmentAndCompletingKeepsOnlyItMoving) {
    BarWorld w;
    w.bar.SetCurrentPhaseFromLevelBefore(8);  // index 4 of 10: parts 0..8 and the gift
    const engine::ui::Color complete = w.bar._colorComplete, current = w.bar._colorCurrent,
                            later = w.bar._colorNotComplete;
    // Channels are compared exactly, since the bar is expected to assign its configured colours
    // unchanged.
    auto same = [](engine::ui::Color a, engine::ui::Color b) {
        return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
    };
    EXPECT_TRUE(same(w.parts[3]->GetColor(), complete));
    EXPECT_TRUE(same(w.parts[4]->GetColor(), current));
    EXPECT_TRUE(same(w.parts[11]->GetColor(), later));
    EXPECT_EQ(w.Speed(4), 1.0f);
    EXPECT_EQ(w.Speed(3), 0.0f);
    w.bar.SetCurrentPhaseComplete();
    EXPECT_TRUE(same(w.parts[4]->GetColor(), complete));

    // (13 - 4) % 10 = 9 is the last of ten segments, and the last segment is drawn by part 11, not
    // by part 9.
    w.bar.SetCurrentPhaseFromLevelBefore(13);  // the gift of the cycle
    w.bar.SetCurrentPhaseComplete();
    EXPECT_TRUE(same(w.parts[11]->GetColor(), complete));
    EXPECT_EQ(w.Speed(11), 1.0f);
    // Parts 0 to 8 are the other segments on show here; completing the gift must not set them
    // moving again.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(w.Speed(i), 0.0f) << i;
}

TEST(PresentProgress, ARemoteChangeTakesEffectAtTheNextLevelStartAndAtOnceForGifts) {
    BarWorld w;
    w.bar.SetCurrentPhaseFromLevelBefore(8);
    w.remote.SkinProgressCount.Value = 5;
    EXPECT_EQ(w.bar.DisplayedCount(), 10);  // drawn with the old count
    // The same question under the old count would be false, because level 8 is segment 4 of 10.
    EXPECT_TRUE(w.bar.IsPresentPhase(8));   // asked now: (8 - 3) is a multiple of 5
    w.bar.SetCurrentPhaseFromLevelBefore(9);
    EXPECT_EQ(w.bar.DisplayedCount(), 5);
}

}  // namespace
}  // namespace game::progression
