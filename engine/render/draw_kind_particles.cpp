// A particle system's particles, drawn in world space.
#include "engine/core/scene_object.h"
#include "engine/render/draw_kinds.h"
#include "engine/render/painter.h"
#include "engine/render/particle_system.h"
#include "engine/render/ui_draw_list.h"

namespace engine::render {

namespace {

Walked Make(const WalkContext& walk, SceneObject& object, DrawList& out) {
    auto* particles = object.GetComponent<ParticleSystem>();
    if (!particles || !particles->IsEnabled() || walk.Ahead()) return Walked::On;
    DrawItem p;
    p.kind = DrawItem::Kind::Particles;
    p.id = WalkContext::IdOf(*particles);
    p.transform = walk.WorldToDevice();
    p.particles = particles;
    out.Add(p);
    return Walked::On;
}

// The system counts its own changes.
void Look(LookHash& h, const DrawItem& item) {
    if (item.particles) h.Add(item.particles->Version());
}

PixelRect Bounds(const Painter&, const DrawItem& item, std::uint64_t, double, double) {
    return item.particles ? item.particles->Bounds(item.transform) : PixelRect{};
}

void Paint(Painter& painter, const DrawItem& item, std::uint64_t) {
    if (item.particles) item.particles->Draw(painter.Context(), item.transform);
}

}  // namespace

// Particles move each on their own: never as one piece of pixels.
const DrawKind PARTICLES_KIND{.slides = false,
                              .make = Make,
                              .makesFrom = HasComponent<ParticleSystem>,
                              .look = Look,
                              .bounds = Bounds,
                              .paint = Paint};

}  // namespace engine::render
