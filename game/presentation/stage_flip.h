// StageFlip: turns the page-curl book over once, by itself: the finished stage is captured and
// curls away from right to left along a fixed arc, revealing the next stage beneath. One turn at a
// time; a request during a turn is ignored.
//
// The game scene binds it in one call where it moves to the next level:
//   flip->FlipRightPage([=] { /* show the next stage */ });
// The callback runs once the captured page covers the screen, so the next stage is set up beneath
// it and never flashes before the turn (it runs at once when a turn is already under way).
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/scene_object.h"
#include "engine/task/task.h"
#include "game/presentation/book_infinity.h"

namespace game::presentation {

class StageFlip final : public engine::Component {
public:
    float PageFlipTime = 1;                      // seconds the corner takes along its arc
    engine::Handle<BookInfinity> ControledBook;  // the book on this object when empty
    std::int32_t AnimationFramesCount = 40;      // steps along the arc; at least 2
    bool isFlipping = false;
    // Shown for the whole turn, from the request to OnFlip: it takes every tap and stroke, so that
    // nothing reaches the stage beneath, neither the finished one nor the next (may be empty).
    engine::Handle<engine::SceneObject> InputShield;

    // Starts one right-to-left turn unless one is running.
    void FlipRightPage() { FlipRightPage(nullptr); }
    void FlipRightPage(std::function<void()> onCovered);
    // The book's OnFlip: the turn is over.
    void PageFlipped();

    // The corner's path: y(x) = -(h / xl^2) (x - xc)^2, through (xc, 0) on the spine.
    static float ArcY(float x, float xc, float xl, float h) { return -(h / (xl * xl)) * (x - xc) * (x - xc); }

protected:
    void OnStart() override;

private:
    void SetShieldUp(bool up);
    engine::task::Task FlipRTL(float xc, float xl, float h, float frameTime, float dx);
    std::function<void()> _onCovered;
};

}  // namespace game::presentation
