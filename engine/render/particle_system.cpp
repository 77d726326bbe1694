/*
 * Steps and draws a fixed pool of particles whose living ones fill the first _alive slots, so
 * emitting takes the next slot and dying hands the slot to the last living one. Play sets the
 * emitter going with a burst; each Update then emits what the rate owes, ages and moves the
 * living, and drops the dead. Changes that show raise _version, while Draw and Bounds only read
 * the pool. The emitter's position matters only at emission: afterwards each particle moves on its
 * own.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/render/blit.h"
#include "engine/ui/ui_rect.h"

namespace engine::render {

namespace {
constexpr float DEG = 3.14159265358979f / 180.0f;
}

// The seed is read from _def, which is declared, and so filled, before _random. Zero becomes 1
// because xorshift never leaves zero.
ParticleSystem::ParticleSystem(ParticleDef def) : _def(std::move(def)), _random(_def.seed ? _def.seed : 1) {
    _def.maxParticles = std::max(1, _def.maxParticles);
    // Emit takes an index modulo the number of colours, so the list must not be empty.
    if (_def.colors.empty()) _def.colors.push_back(ui::Color::White());
    _particles.resize(static_cast<std::size_t>(_def.maxParticles));
}

float ParticleSystem::Random() {
    // xorshift32: cheap, and the same seed gives the same effect on every machine.
    _random ^= _random << 13;
    _random ^= _random >> 17;
    _random ^= _random << 5;
    // The top 24 bits fit a float exactly, so the result can be 0 but never reaches 1.
    return static_cast<float>(_random >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::SetPosition(ui::Vec3 world) {
    _position = world;
    if (_attached) {
        if (auto* rect = GetComponent<ui::UiRect>()) rect->SetPosition(world);
    }
}

ui::Vec3 ParticleSystem::Position() const {
    if (_attached) {
        if (auto* rect = GetComponent<ui::UiRect>()) return rect->Position();
    }
    return _position;
}

void ParticleSystem::OnUpdate() {
    if (!IsAlive()) return;  // Play reads the position anew
    _position = Position();
    // A frame after a rest, unseen, may be long: particles are looks, and catch up by a third
    // of a second at most, as after a stall.
    Update(std::min(GetEngine().GetTime().deltaTime, MAX_STEP_SECONDS));
}

double ParticleSystem::RestSeconds() const {
    const Engine& engine = GetEngine();
    return IsAlive() && engine.GetTime().timeScale > 0 && engine.IsShown() ? 0 : REST_FOREVER;
}

void ParticleSystem::Play() {
    _position = Position();
    _emitting = true;
    _time = 0;
    _owed = 0;
    // Living particles from an earlier play stay and keep their slots: with 180 of 200 alive, a
    // burst of 40 adds 20.
    Emit(_def.burst);
}

void ParticleSystem::Stop() {
    _emitting = false;
}

void ParticleSystem::Clear() {
    _emitting = false;
    if (_alive > 0) ++_version;
    _alive = 0;
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count && _alive < _def.maxParticles; ++i) {
        Particle& p = _particles[static_cast<std::size_t>(_alive++)];
        const float angle = (_def.direction + (Random() - 0.5f) * _def.spread) * DEG;
        const float speed = Random(_def.speedMin, _def.speedMax);
        // The square root spreads starts evenly over the disc: a draw of 0.25 gives half the
        // radius, and that inner circle holds a quarter of the area.
        const float r = _def.emitRadius * std::sqrt(Random());
        const float at = Random() * 360 * DEG;
        p.x = _position.x + r * std::cos(at);
        p.y = _position.y + r * std::sin(at);
        p.vx = speed * std::cos(angle);
        p.vy = speed * std::sin(angle);
        p.age = 0;
        // Above zero, since Draw divides age by life.
        p.life = std::max(0.01f, Random(_def.lifetimeMin, _def.lifetimeMax));
        p.angle = Random() * 360;
        p.spin = Random(_def.spinMin, _def.spinMax);
        p.color = _def.colors[static_cast<std::size_t>(Random() * static_cast<float>(_def.colors.size())) %
                              _def.colors.size()];
    }
    if (count > 0) ++_version;
}

void ParticleSystem::Update(float dt) {
    if (dt <= 0) return;
    if (_emitting) {
        _time += dt;
        if (_def.rate > 0) {
            _owed += _def.rate * dt;
            // The fraction is carried over: 30 a second at steps of 1/60 owes 0.5 each time, so
            // one particle leaves every second step.
            const int whole = static_cast<int>(_owed);
            _owed -= static_cast<float>(whole);
            Emit(whole);
        }
        if (_time >= _def.duration) {
            if (_def.loop) {
                // The overshoot is kept, so 1.05 of a 1 second duration goes on from 0.05; the
                // floor keeps fmod from dividing by zero. A new round goes on with the rate alone,
                // as the burst belongs to Play.
                _time = std::fmod(_time, std::max(_def.duration, 1e-3f));
            } else {
                _emitting = false;
            }
        }
    }
    if (_alive == 0) return;
    // Drag 0.5 over 0.1 seconds keeps 0.95 of the speed. Without the floor at 0, a drag times dt
    // above 1 would turn particles round.
    const float keep = std::max(0.0f, 1.0f - _def.drag * dt);
    for (int i = 0; i < _alive;) {
        Particle& p = _particles[static_cast<std::size_t>(i)];
        p.age += dt;
        if (p.age >= p.life) {
            // The last living particle fills the gap, and i stays put so that it is stepped in
            // this pass too.
            p = _particles[static_cast<std::size_t>(--_alive)];
            continue;
        }
        p.vy += _def.gravity * dt;
        p.vx *= keep;
        p.vy *= keep;
        p.x += p.vx * dt;
        p.y += p.vy * dt;
        p.angle += p.spin * dt;
        ++i;
    }
    ++_version;
}

void ParticleSystem::Draw(cairo_t* cr, const cairo_matrix_t& worldToDevice) const {
    if (_alive == 0) return;
    cairo_save(cr);
    cairo_set_matrix(cr, &worldToDevice);
    // The frame is drawn in damaged rectangles, each painting every item that touches it: a
    // particle wholly outside this one's clip would cost its path and a clipped fill for nothing.
    double clipX0, clipY0, clipX1, clipY1;
    // Asked once the matrix is set, so the extents come back in world units, as p.x and p.y are.
    cairo_clip_extents(cr, &clipX0, &clipY0, &clipX1, &clipY1);
    // Two device pixels in world units, over the antialiased fringe.
    double mx = 2, my = 0, nx = 0, ny = 2;
    cairo_device_to_user_distance(cr, &mx, &my);
    cairo_device_to_user_distance(cr, &nx, &ny);
    const double margin = std::max(std::hypot(mx, my), std::hypot(nx, ny));
    for (int i = 0; i < _alive; ++i) {
        const Particle& p = _particles[static_cast<std::size_t>(i)];
        const float t = p.age / p.life;
        const float size = _def.sizeStart + (_def.sizeEnd - _def.sizeStart) * t;
        const float alpha = p.color.a * (1 + (_def.alphaEnd - 1) * t);
        if (size <= 0 || alpha <= 0) continue;
        // Every shape, turned any way, stays within 0.71 of its size from its centre.
        const double reach = 0.75 * size + margin;
        if (p.x + reach < clipX0 || p.x - reach > clipX1 || p.y + reach < clipY0 || p.y - reach > clipY1)
            continue;
        switch (_def.shape) {
            case ParticleShape::Circle:
                cairo_set_source_rgba(cr, p.color.r, p.color.g, p.color.b, alpha);
                cairo_new_path(cr);
                cairo_arc(cr, p.x, p.y, size / 2, 0, 2 * 3.14159265358979);
                cairo_fill(cr);
                break;
            case ParticleShape::Square:
            case ParticleShape::Picture:
                cairo_save(cr);
                cairo_translate(cr, p.x, p.y);
                cairo_rotate(cr, p.angle * DEG);
                if (_def.shape == ParticleShape::Square || !_def.picture.IsValid()) {
                    cairo_set_source_rgba(cr, p.color.r, p.color.g, p.color.b, alpha);
                    // confetti: a strip twice as long as it is wide
                    cairo_rectangle(cr, -size / 2, -size / 4, size, size / 2);
                    cairo_fill(cr);
                } else {
                    // To the picture's top-left corner in y-up space, so that after the flip it is
                    // centred on the particle and turns about its middle.
                    cairo_translate(cr, -size / 2, size / 2);
                    cairo_scale(cr, 1, -1);  // pictures are stored top-down, the world is y-up
                    // The natural-size raster, scaled: a picture is never rasterised per frame.
                    Blit(
                        cr, _def.picture.Surface(),
                        BlitParams{
                            .width = size, .height = size, .uv = {}, .alpha = alpha, .filter = Filter::Fast});
                }
                cairo_restore(cr);
                break;
        }
    }
    cairo_restore(cr);
}

PixelRect ParticleSystem::Bounds(const cairo_matrix_t& worldToDevice) const {
    if (_alive == 0) return {};
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (int i = 0; i < _alive; ++i) {
        const Particle& p = _particles[static_cast<std::size_t>(i)];
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // Size runs straight from start to end, so the larger end bounds it for a whole life: 22 and
    // 10 give 16.5 plus 1.
    const float reach = std::max(_def.sizeStart, _def.sizeEnd) * 0.75f + 1;
    return DeviceBounds(worldToDevice, minX - reach, minY - reach, maxX + reach, maxY + reach, 1.0);
}

}  // namespace engine::render
