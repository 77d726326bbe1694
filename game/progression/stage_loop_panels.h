// The progression pieces the stage loop calls, in the least faithful form the loop needs until the
// album and rating dialog come whole:
//   StageListManager  the album's tapped-index stream, with nothing that taps yet
//   RatingPanel       shows once, logs it; the dialog itself is not built
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/scene_object.h"
#include "engine/render/texture.h"
#include "engine/rx/observable.h"
#include "engine/rx/subject.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

namespace game::progression {

class StageListManager final : public engine::Component {
public:
    // Index of a tapped album cell, 0-based.
    engine::rx::Observable<std::int32_t> OnClickOne() const { return _clickOne.AsObservable(); }
    void Tap(std::int32_t index) { _clickOne.OnNext(index); }

private:
    engine::rx::Subject<std::int32_t> _clickOne;
};

class RatingPanel final : public engine::Component {
public:
    // The first call shows the panel; later calls do nothing.
    void Show();
    bool WasShown() const { return _shown; }
    int ShowCalls() const { return _calls; }

private:
    bool _shown = false;
    int _calls = 0;
};

}  // namespace game::progression
