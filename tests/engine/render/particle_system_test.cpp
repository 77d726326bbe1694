/*
 * Checks the number and spread of particles by stepping systems at 60 updates a second. The shared
 * definition has no gravity or drag, and its minimum and maximum speed and lifetime are equal, so
 * expected values follow from simple arithmetic. Tests that need a stream or an overfull burst
 * alter their own copy.
 */
#include "engine/render/particle_system.h"

#include <gtest/gtest.h>

namespace engine::render {
namespace {

ParticleDef Cracker() {
    ParticleDef def;
    def.maxParticles = 50;
    def.burst = 30;
    def.lifetimeMin = def.lifetimeMax = 1.0f;
    def.gravity = 0;
    def.drag = 0;
    def.speedMin = def.speedMax = 600;
    def.seed = 3;
    return def;
}

void Advance(ParticleSystem& p, float seconds) {
    // Adding 0.5 rounds to the nearest step, so 0.25 s gives 15 updates and a product just under a
    // whole number loses none.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) p.Update(1.0f / 60);
}

TEST(ParticleSystem, ABurstLivesItsLifetimeAndMovesAtItsSpeed) {
    ParticleSystem p(Cracker());
    p.SetPosition({500, 800, 0});
    p.Play();
    // The burst is out as soon as Play returns, before any update.
    EXPECT_EQ(p.AliveCount(), 30);
    Advance(p, 0.5f);
    EXPECT_EQ(p.AliveCount(), 30);
    cairo_matrix_t identity;
    cairo_matrix_init_identity(&identity);
    const PixelRect b = p.Bounds(identity);
    // 600 units/s for 0.5 s in every direction: about 300 from the centre, plus the particle size.
    EXPECT_NEAR(b.x1 - 500, 300, 40);
    EXPECT_NEAR(500 - b.x0, 300, 40);
    // The total is now 1.1 s, past the lifetime of 1 s.
    Advance(p, 0.6f);
    EXPECT_EQ(p.AliveCount(), 0);
    EXPECT_FALSE(p.IsAlive());
}

TEST(ParticleSystem, StopEndsEmissionButLetsLivingParticlesFinishAndClearRemovesThem) {
    ParticleDef def = Cracker();
    def.burst = 0;
    def.rate = 60;
    def.loop = true;
    ParticleSystem p(def);
    p.Play();
    Advance(p, 0.5f);
    // 60 a second for 0.5 s gives 30, and none is old enough to have died.
    EXPECT_NEAR(p.AliveCount(), 30, 1);
    p.Stop();
    Advance(p, 0.25f);
    EXPECT_GT(p.AliveCount(), 0);
    EXPECT_FALSE(p.IsPlaying());
    p.Clear();
    EXPECT_EQ(p.AliveCount(), 0);
}

TEST(ParticleSystem, NeverHoldsMoreThanItsCapacityAndRepeatsItselfForASeed) {
    ParticleDef def = Cracker();
    def.burst = 500;
    ParticleSystem a(def), b(def);
    a.Play();
    b.Play();
    EXPECT_EQ(a.AliveCount(), def.maxParticles);
    Advance(a, 0.3f);
    Advance(b, 0.3f);
    cairo_matrix_t identity;
    cairo_matrix_init_identity(&identity);
    // Equal seeds and equal steps must give exactly the same box.
    EXPECT_EQ(a.Bounds(identity), b.Bounds(identity));
}

}  // namespace
}  // namespace engine::render
