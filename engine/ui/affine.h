// The 2D affine map of a UI rectangle (rotation about the screen normal, scale, shear from
// non-uniform parents, translation) plus a depth that only adds up: the UI never tilts, so z
// never mixes into x and y.
#pragma once

#include <cmath>

#include "engine/ui/vector.h"

namespace engine::ui {

struct Affine {
    // x' = a*x + c*y + tx, y' = b*x + d*y + ty, z' = zs*z + tz
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f;
    float tx = 0.0f, ty = 0.0f;
    float zs = 1.0f, tz = 0.0f;

    // Translate, then rotate (degrees, counter-clockwise), then scale: the order a rectangle's
    // local position, rotation and scale apply in.
    static Affine Trs(Vec3 translation, float degrees, Vec3 scale) {
        float cs = 1.0f, sn = 0.0f;
        if (degrees != 0.0f) {  // most rectangles never turn: skip the trigonometry
            const double rad = degrees * (3.14159265358979323846 / 180.0);
            cs = static_cast<float>(std::cos(rad));
            sn = static_cast<float>(std::sin(rad));
        }
        Affine m;
        m.a = cs * scale.x;
        m.b = sn * scale.x;
        m.c = -sn * scale.y;
        m.d = cs * scale.y;
        m.tx = translation.x;
        m.ty = translation.y;
        m.zs = scale.z;
        m.tz = translation.z;
        return m;
    }

    constexpr Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    constexpr Vec3 Apply(Vec3 p) const {
        return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty, zs * p.z + tz};
    }
    // Applies only the linear part (directions and sizes, no translation).
    constexpr Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }

    // this after o: (this * o).Apply(p) == this->Apply(o.Apply(p)).
    constexpr Affine operator*(const Affine& o) const {
        Affine m;
        m.a = a * o.a + c * o.b;
        m.b = b * o.a + d * o.b;
        m.c = a * o.c + c * o.d;
        m.d = b * o.c + d * o.d;
        m.tx = a * o.tx + c * o.ty + tx;
        m.ty = b * o.tx + d * o.ty + ty;
        m.zs = zs * o.zs;
        m.tz = zs * o.tz + tz;
        return m;
    }

    constexpr float Determinant() const { return a * d - b * c; }

    // The inverse map; a degenerate map (a zero scale) inverts to one that sends every point to
    // the origin, so a collapsed rectangle contains nothing rather than everything.
    Affine Inverse() const {
        Affine m;
        const double det = static_cast<double>(a) * d - static_cast<double>(b) * c;
        if (det == 0.0 || !std::isfinite(det)) {
            m.a = m.b = m.c = m.d = 0.0f;
            m.tx = m.ty = 0.0f;
        } else {
            const double inv = 1.0 / det;
            m.a = static_cast<float>(d * inv);
            m.b = static_cast<float>(-b * inv);
            m.c = static_cast<float>(-c * inv);
            m.d = static_cast<float>(a * inv);
            m.tx = static_cast<float>((static_cast<double>(c) * ty - static_cast<double>(d) * tx) * inv);
            m.ty = static_cast<float>((static_cast<double>(b) * tx - static_cast<double>(a) * ty) * inv);
        }
        if (zs == 0.0f) {
            m.zs = 0.0f;
            m.tz = 0.0f;
        } else {
            m.zs = 1.0f / zs;
            m.tz = -tz / zs;
        }
        return m;
    }
};

}  // namespace engine::ui
