#include "engine/render/draw_kinds.h"

namespace engine::render {

// One line a kind, in the order of DrawItem::Kind: a line too few or too many is an array of
// another size, and the build stops.
constexpr std::array<const DrawKind*, DrawItem::KIND_COUNT> DRAW_KINDS = std::to_array<const DrawKind*>(
    {&BOX_KIND, &TEXT_KIND, &INK_KIND, &PARTICLES_KIND, &PUSH_CLIP_KIND, &POP_CLIP_KIND});

// KeyOf keeps the kind in the low three bits of a key.
static_assert(DrawItem::KIND_COUNT <= 8, "item keys hold eight kinds");

}  // namespace engine::render
