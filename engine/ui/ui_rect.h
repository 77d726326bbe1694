// UiRect: the rectangle and transform of a UI object. It is placed in the nearest parent UiRect by
// anchors (fractions of the parent's rectangle), a pivot (fractions of its own size from its
// lower-left corner), a size delta and an anchored position (the pivot relative to the anchors),
// then turned by a local rotation (degrees, counter-clockwise, about the screen normal) and scaled.
// World units are canvas units; screen pixels are world units times the canvas scale factor, with
// the origin at the lower left. Objects without a UiRect pass their parent's space straight through.
//
// Geometry is cached and recomputed when something changed. Re-parent UI objects with SetParent
// below: a bare SceneObject::SetParent is seen at once by the object itself, and by its children
// from the next frame phase of the UI on. The graphics and widgets on an object keep using its
// UiRect, so destroy the object rather than its UiRect alone.
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/scene_object.h"
#include "engine/ui/affine.h"
#include "engine/ui/rect.h"
#include "engine/ui/vector.h"

namespace engine::ui {

class ClipRect;
class Canvas;

class UiRect final : public Component {
public:
    ~UiRect() override;

    // --- layout values, relative to the parent's rectangle
    Vec2 AnchorMin() const { return _anchorMin; }
    Vec2 AnchorMax() const { return _anchorMax; }
    void SetAnchorMin(Vec2 anchor);
    void SetAnchorMax(Vec2 anchor);
    void SetAnchors(Vec2 min, Vec2 max);
    // Fractions of the rectangle from its lower-left corner: (0.5, 0.5) is the centre. Changing it
    // keeps the anchored position, so the rectangle moves around the pivot's place.
    Vec2 Pivot() const { return _pivot; }
    void SetPivot(Vec2 pivot);
    Vec2 SizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(Vec2 sizeDelta);
    Vec2 AnchoredPosition() const { return _anchoredPosition; }
    void SetAnchoredPosition(Vec2 position);
    float LocalRotation() const { return _localRotation; }  // degrees
    void SetLocalRotation(float degrees);
    Vec3 LocalScale() const { return _localScale; }
    void SetLocalScale(Vec3 scale);

    // --- derived values
    // The rectangle in its own local space: lower-left at -pivot * size.
    Rect GetRect() const;
    Vec2 Size() const;
    // Sets the size keeping the anchors (the size delta absorbs the difference).
    void SetSize(Vec2 size);
    // The pivot in the parent's local space; setting it moves the anchored position.
    Vec3 LocalPosition() const;
    void SetLocalPosition(Vec3 position);
    // The pivot in world space (canvas units).
    Vec3 Position() const;
    void SetPosition(Vec3 world);
    // World rotation in degrees: the sum of the local rotations up the chain.
    float Rotation() const;
    void SetRotation(float degrees);
    // World scale: the product of the local scales up the chain (exact without non-uniform
    // scales under rotation, which the UI never uses).
    Vec3 LossyScale() const;

    const Affine& LocalToWorld() const;
    const Affine& WorldToLocal() const;
    Vec3 TransformPoint(Vec3 local) const { return LocalToWorld().Apply(local); }
    Vec3 InverseTransformPoint(Vec3 world) const { return WorldToLocal().Apply(world); }
    // Corners in world space: lower-left, upper-left, upper-right, lower-right.
    std::array<Vec3, 4> WorldCorners() const;

    // Screen pixels (lower-left origin) to this rectangle's local space and back, through the
    // canvas scale factor.
    Vec2 ScreenToLocal(Vec2 screen) const;
    Vec2 LocalToScreen(Vec3 local) const;
    // True when the screen point lies in the rectangle (edges included), rotated or not.
    bool ContainsScreenPoint(Vec2 screen) const;
    bool ContainsWorldPoint(Vec2 world) const;
    // The same test for raycasts over many rectangles, handing back the point in local space.
    // The caller reads the UI's epoch once; a parent changed behind the UI's back in the current
    // frame phase is not looked for here (the UI looks at every phase it runs in).
    bool HitTest(Vec2 world, Vec2& local, std::uint64_t epoch) const {
        if (epoch == 0 || _epoch != epoch) Refresh(epoch);
        local = _inverse.Apply(world);
        return Rect{-_pivot.x * _size.x, -_pivot.y * _size.y, _size.x, _size.y}.Contains(local);
    }

    // --- hierarchy
    // The nearest UiRect above this one, or nullptr for a root.
    UiRect* ParentRect() const;
    // Re-parents the object. keepWorld keeps its on-screen position, rotation, scale and size (the
    // anchors stay, the anchored position, size delta, rotation and scale absorb the change);
    // otherwise its local values stay as they are. nullptr makes it a root of its scene.
    void SetParent(SceneObject* parent, bool keepWorld = true);
    void SetParent(UiRect* parent, bool keepWorld = true) {
        SetParent(parent ? &parent->Owner() : nullptr, keepWorld);
    }
    // Sibling order is draw order: the first sibling is drawn first, beneath the others.
    int SiblingIndex() const { return Owner().SiblingIndex(); }
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    // Grows whenever this rectangle's cached geometry was recomputed; renderers compare it.
    std::uint64_t GeometryVersion() const;

    // The clipping rectangle and canvas on this object, if any (they tell the rectangle themselves).
    ClipRect* Clip() const { return _clip; }
    Canvas* GetCanvas() const { return _canvas; }

private:
    friend class ClipRect;
    friend class Canvas;
    void Changed();
    void Ensure() const {
        const std::uint64_t epoch = CurrentEpoch();
        if (epoch != 0 && _epoch == epoch && Owner().Parent() == _parentObject) return;
        Refresh(epoch);
    }
    static std::uint64_t CurrentEpoch();
    void Refresh(std::uint64_t epoch) const;

    // What a raycast reads, together: the stamp, the inverse map, the pivot and the size.
    mutable std::uint64_t _epoch = 0;
    mutable Affine _inverse;
    Vec2 _pivot{0.5f, 0.5f};
    mutable Vec2 _size;

    Vec2 _anchorMin{0.5f, 0.5f};
    Vec2 _anchorMax{0.5f, 0.5f};
    Vec2 _sizeDelta{100.0f, 100.0f};
    Vec2 _anchoredPosition;
    float _localZ = 0.0f;
    float _localRotation = 0.0f;
    Vec3 _localScale{1.0f, 1.0f, 1.0f};

    // Cache, good while _epoch matches the UI's and the object's parent is the one seen. When the
    // epoch moves on, a rectangle recomputes only if its own values or its parent's geometry
    // changed; otherwise it just takes the new stamp.
    mutable std::uint64_t _version = 0;
    mutable std::uint64_t _parentVersion = 0;
    mutable bool _dirty = true;
    mutable const SceneObject* _parentObject = nullptr;
    mutable UiRect* _parent = nullptr;
    mutable Handle<UiRect> _parentHandle;
    mutable Vec2 _localPivot;
    mutable float _worldRotation = 0.0f;
    mutable Vec3 _lossyScale{1.0f, 1.0f, 1.0f};
    mutable Affine _world;
    ClipRect* _clip = nullptr;
    Canvas* _canvas = nullptr;
};

}  // namespace engine::ui
