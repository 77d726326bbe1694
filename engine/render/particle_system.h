// Particle effects in world space (canvas units, y up): bursts and steady emission, lifetime,
// velocity, gravity, colour and size over life. Good for celebration crackers, a dust puff at
// the pen tip and a sparkle on a bought item. Particles keep their own positions once emitted,
// so a moving emitter leaves a trail. Storage is fixed at creation: a running effect allocates
// nothing per frame. A component: on an object with a UI rectangle it emits from the rectangle's
// pivot and steps itself on game time; the renderer draws it where the object sits in the UI tree.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/damage.h"
#include "engine/render/texture.h"
#include "engine/ui/color.h"
#include "engine/ui/vector.h"

namespace engine::render {

enum class ParticleShape { Circle, Square, Picture };

struct ParticleDef {
    int maxParticles = 200;
    float duration = 1;                            // seconds of emission per play
    bool loop = false;                             // emit again after duration until stopped
    int burst = 40;                                // particles emitted at once when play starts
    float rate = 0;                                // further particles per second while emitting
    float lifetimeMin = 0.8f, lifetimeMax = 1.4f;  // seconds
    float speedMin = 400, speedMax = 1000;         // canvas units per second
    float direction = 90;                          // degrees, counter-clockwise from +x (90 = up)
    float spread = 360;                            // degrees of the emission cone, centred on direction
    float emitRadius = 0;                          // particles start anywhere in this circle
    float gravity = -1800;                         // canvas units per second squared along y
    float drag = 0.5f;                             // share of speed lost per second
    float sizeStart = 22, sizeEnd = 10;            // canvas units
    float alphaEnd = 0;                            // alpha at the end of life, relative to the start colour
    float spinMin = -360, spinMax = 360;           // degrees per second (squares and pictures)
    std::vector<ui::Color> colors;                 // each particle takes one at random; none: white
    ParticleShape shape = ParticleShape::Circle;
    Texture picture;         // for ParticleShape::Picture
    std::uint32_t seed = 1;  // same seed, same effect: tests and goldens rely on it
};

class ParticleSystem final : public Component {
public:
    explicit ParticleSystem(ParticleDef def = {});

    // Starts emitting from the current position (a burst, then the rate).
    void Play();
    // Stops emitting; particles alive go on until their life ends.
    void Stop();
    // Removes every particle and stops.
    void Clear();
    bool IsPlaying() const { return _emitting; }
    // True while emitting or while any particle lives.
    bool IsAlive() const { return _emitting || _alive > 0; }
    int AliveCount() const { return _alive; }

    // The emitter in world space. On an object with a UI rectangle this moves the rectangle, and
    // the rectangle's pivot is read back every update.
    void SetPosition(ui::Vec3 world);
    ui::Vec3 Position() const;
    const ParticleDef& Def() const { return _def; }

    // Advances by dt seconds of game time.
    void Update(float dt);
    // Draws through worldToDevice. Square and picture particles spin; circles do not.
    void Draw(cairo_t* cr, const cairo_matrix_t& worldToDevice) const;
    // Device pixels the living particles cover (empty when none live).
    PixelRect Bounds(const cairo_matrix_t& worldToDevice) const;
    // Grows on every change that shows; the renderer compares it.
    std::uint64_t Version() const { return _version; }

protected:
    void OnCreate() override { _attached = true; }
    void OnUpdate() override;
    double RestSeconds() const override;

private:
    struct Particle {
        float x, y, vx, vy;
        float age, life;
        float angle, spin;
        ui::Color color;
    };
    static constexpr float MAX_STEP_SECONDS = 1.0f / 3.0f;
    void Emit(int count);
    float Random();  // 0..1
    float Random(float lo, float hi) { return lo + (hi - lo) * Random(); }

    ParticleDef _def;
    std::vector<Particle> _particles;  // the first _alive are live
    int _alive = 0;
    bool _emitting = false;
    float _time = 0, _owed = 0;
    ui::Vec3 _position;
    std::uint32_t _random;
    std::uint64_t _version = 1;
    bool _attached = false;  // on a scene object (not a bare effect in a test or tool)
};

}  // namespace engine::render
