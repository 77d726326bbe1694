// BookPage: one of the page-curl book's four page objects: its rectangle and the picture on it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"

namespace game::presentation {

class BookPage final : public engine::Component {
public:
    engine::Handle<engine::ui::UiRect> Page;  // the page's own rectangle (its pivot is set by the drag start)
    engine::Handle<engine::ui::Image> Image;  // the picture shown on the page
};

}  // namespace game::presentation
