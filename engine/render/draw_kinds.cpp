#include "engine/render/draw_kinds.h"

namespace engine::render {

constexpr const DrawKind* const DRAW_KINDS[DrawItem::KIND_COUNT] = {
    &BOX_KIND, &TEXT_KIND, &INK_KIND, &PARTICLES_KIND, &PUSH_CLIP_KIND, &POP_CLIP_KIND};

namespace {
constexpr bool EveryKindHasItsLine() {
    for (const DrawKind* kind : DRAW_KINDS)
        if (!kind) return false;
    return true;
}
static_assert(EveryKindHasItsLine(), "a kind without its line in the table");
// KeyOf keeps the kind in the low three bits of a key.
static_assert(DrawItem::KIND_COUNT <= 8, "item keys hold eight kinds");
}  // namespace

}  // namespace engine::render
