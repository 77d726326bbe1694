/*
 * Runs one page turn as a coroutine. FlipRightPage sets isFlipping, raises the shield, works out
 * the arc and starts FlipRTL, which drags the corner step by step and then releases the page. The
 * turn ends only when the book's OnFlip, subscribed to in OnStart, reaches PageFlipped.
 */
#include "game/presentation/stage_flip.h"

#include <cmath>
#include <utility>

#include "game/common/game_sounds.h"

namespace game::presentation {

void StageFlip::OnStart() {
    if (!ControledBook.Get()) {
        if (auto* book = GetComponent<BookInfinity>()) ControledBook = engine::Handle<BookInfinity>(book);
    }
    if (BookInfinity* book = ControledBook.Get()) {
        engine::Handle<StageFlip> self(this);
        AddSubscription(book->OnFlip().Subscribe([self](engine::rx::Unit) {
            if (StageFlip* flip = self.Get()) flip->PageFlipped();
        }));
    }
}

void StageFlip::PageFlipped() {
    isFlipping = false;
    SetShieldUp(false);
}

void StageFlip::SetShieldUp(bool up) {
    if (engine::SceneObject* shield = InputShield.Get()) shield->SetActive(up);
}

void StageFlip::FlipRightPage(std::function<void()> onCovered) {
    BookInfinity* book = ControledBook.Get();
    if (isFlipping || !book) {
        // The caller's content must move on whether or not this request turns a page.
        if (onCovered) onCovered();
        return;
    }
    isFlipping = true;
    SetShieldUp(true);
    _onCovered = std::move(onCovered);
    game::common::GameSounds::Play(game::common::GameSound::Page);
    const float N = static_cast<float>(AnimationFramesCount);
    const BookInfinity::Vec3 ebr = book->EndBottomRight(), ebl = book->EndBottomLeft();
    const float xc = (ebr.x + ebl.x) * 0.5f;
    // The arc stops a tenth short of either corner. With corners at x 5 and -5, xc is 0 and xl
    // 4.5; 40 steps make dx 0.225, so the updates run from 4.5 to -4.275.
    const float xl = (ebr.x - ebl.x) * 0.5f * 0.9f;
    const float h = std::abs(ebr.y) * 0.9f;
    const float frameTime = PageFlipTime / N;
    const float dx = 2 * xl / N;
    StartTask(FlipRTL(xc, xl, h, frameTime, dx));
}

engine::task::Task StageFlip::FlipRTL(float xc, float xl, float h, float frameTime, float dx) {
    float x = xc + xl;
    BookInfinity* book = ControledBook.Get();
    if (!book) {
        PageFlipped();
        co_return;
    }
    co_await book->DragRightPageToPoint({x, ArcY(x, xc, xl, h), 0});
    // Emptied before the call, so one turn cannot run the callback twice.
    if (auto covered = std::exchange(_onCovered, nullptr)) covered();
    for (int i = 0;; ++i) {
        // Looked up again after each wait, because the book may be destroyed while the coroutine
        // sleeps.
        book = ControledBook.Get();
        if (!book) {
            PageFlipped();  // the book went with the scene: nothing will raise OnFlip now
            co_return;
        }
        if (i >= AnimationFramesCount) {
            // isFlipping stays set here; PageFlipped clears it once the book raises OnFlip.
            book->ReleasePage();
            co_return;
        }
        book->UpdateBookRTLToPoint({x, ArcY(x, xc, xl, h), 0});
        co_await engine::task::WaitSeconds(frameTime);
        x -= dx;
    }
}

}  // namespace game::presentation
