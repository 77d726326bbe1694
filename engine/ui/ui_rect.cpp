// UiRect geometry.
//
// A rectangle's place follows from its parent's rectangle P (in the parent's local space, lower
// left at -parentPivot * parentSize):
//   anchor box   = P.min + P.size * anchorMin  ..  P.min + P.size * anchorMax
//   size         = anchor box size + sizeDelta
//   local pivot  = anchor box min + anchor box size * pivot + anchoredPosition
//   local matrix = translate(local pivot, z) * rotate(localRotation) * scale(localScale)
//   world matrix = parent world matrix * local matrix
// A root (no UiRect above it) sits in a zero-sized parent rectangle at the world origin, so its
// anchored position is its world position; a canvas drives its root rectangle to the screen.
//
// Everything derived is cached. A cache is good while its stamp equals the UI's epoch, which every
// setter bumps, and while the object's parent is the one seen when it was filled. The UI bumps the
// epoch once a frame as well, which picks up parents changed behind our back by
// SceneObject::SetParent.
#include "engine/ui/ui_rect.h"

#include <cmath>

#include "engine/ui/canvas.h"
#include "engine/ui/clip_rect.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {

namespace {

UiRect* FindParentRect(const SceneObject& object) {
    for (SceneObject* p = object.Parent(); p; p = p->Parent())
        if (UiRect* r = p->GetComponent<UiRect>()) return r;
    return nullptr;
}

float SafeDivide(float a, float b) {
    return b == 0.0f ? 0.0f : a / b;
}

}  // namespace

UiRect::~UiRect() {
    // An object's components go together, in any order: whoever outlives the other lets go.
    if (_clip) _clip->_rect = nullptr;
    if (_canvas) _canvas->_rect = nullptr;
}

void UiRect::Changed() {
    if (UiSystem* ui = FindUi()) ui->Invalidate();
    _dirty = true;
    _epoch = 0;
}

std::uint64_t UiRect::CurrentEpoch() {
    const UiSystem* ui = FindUi();
    return ui ? ui->Epoch() : 0;
}

void UiRect::Refresh(std::uint64_t epoch) const {
    const SceneObject* parentObject = Owner().Parent();
    // Objects are freed only at the end-of-frame sweep and the UI bumps its epoch every frame, so
    // a parent seen at the same address within one epoch is the same parent.
    UiRect* parent = _parent;
    if (parentObject != _parentObject || (parent && _parentHandle.Get() != parent)) {
        // Moved behind our back (SceneObject::SetParent): what hangs below must look again.
        if (_version != 0) {
            if (UiSystem* ui = FindUi()) ui->Invalidate();
        }
        parent = parentObject ? FindParentRect(Owner()) : nullptr;
        _parentObject = parentObject;
        _parent = parent;
        _parentHandle = Handle<UiRect>(parent);
        _dirty = true;
    }
    std::uint64_t parentVersion = 0;
    if (parent) {
        parent->Ensure();
        parentVersion = parent->_version;
    }
    if (!_dirty && epoch != 0 && parentVersion == _parentVersion) {
        _epoch = epoch;
        return;
    }

    Rect parentRect;
    Affine parentWorld;
    float parentRotation = 0.0f;
    Vec3 parentScale{1.0f, 1.0f, 1.0f};
    if (parent) {
        const Vec2 ps = parent->_size;
        parentRect = Rect{-parent->_pivot.x * ps.x, -parent->_pivot.y * ps.y, ps.x, ps.y};
        parentWorld = parent->_world;
        parentRotation = parent->_worldRotation;
        parentScale = parent->_lossyScale;
    }
    const Vec2 boxMin = parentRect.Min() + parentRect.Size().Scaled(_anchorMin);
    const Vec2 boxMax = parentRect.Min() + parentRect.Size().Scaled(_anchorMax);
    const Vec2 box = boxMax - boxMin;
    _size = box + _sizeDelta;
    _localPivot = boxMin + box.Scaled(_pivot) + _anchoredPosition;
    _world = parentWorld * Affine::Trs(Vec3(_localPivot, _localZ), _localRotation, _localScale);
    _inverse = _world.Inverse();
    _worldRotation = parentRotation + _localRotation;
    _lossyScale = {parentScale.x * _localScale.x, parentScale.y * _localScale.y,
                   parentScale.z * _localScale.z};
    _parentVersion = parentVersion;
    _dirty = false;
    _epoch = epoch;
    ++_version;
}

std::uint64_t UiRect::GeometryVersion() const {
    Ensure();
    return _version;
}

void UiRect::SetAnchorMin(Vec2 anchor) {
    _anchorMin = anchor;
    Changed();
}

void UiRect::SetAnchorMax(Vec2 anchor) {
    _anchorMax = anchor;
    Changed();
}

void UiRect::SetAnchors(Vec2 min, Vec2 max) {
    _anchorMin = min;
    _anchorMax = max;
    Changed();
}

void UiRect::SetPivot(Vec2 pivot) {
    _pivot = pivot;
    Changed();
}

void UiRect::SetSizeDelta(Vec2 sizeDelta) {
    _sizeDelta = sizeDelta;
    Changed();
}

void UiRect::SetAnchoredPosition(Vec2 position) {
    _anchoredPosition = position;
    Changed();
}

void UiRect::SetLocalRotation(float degrees) {
    _localRotation = degrees;
    Changed();
}

void UiRect::SetLocalScale(Vec3 scale) {
    _localScale = scale;
    Changed();
}

Rect UiRect::GetRect() const {
    Ensure();
    return Rect{-_pivot.x * _size.x, -_pivot.y * _size.y, _size.x, _size.y};
}

Vec2 UiRect::Size() const {
    Ensure();
    return _size;
}

void UiRect::SetSize(Vec2 size) {
    Ensure();
    const Vec2 box = _size - _sizeDelta;
    SetSizeDelta(size - box);
}

Vec3 UiRect::LocalPosition() const {
    Ensure();
    return Vec3(_localPivot, _localZ);
}

void UiRect::SetLocalPosition(Vec3 position) {
    Ensure();
    _anchoredPosition += position.xy() - _localPivot;
    _localZ = position.z;
    Changed();
}

Vec3 UiRect::Position() const {
    Ensure();
    return Vec3(_world.tx, _world.ty, _world.tz);
}

void UiRect::SetPosition(Vec3 world) {
    Ensure();
    const UiRect* parent = _parent;
    SetLocalPosition(parent ? parent->InverseTransformPoint(world) : world);
}

float UiRect::Rotation() const {
    Ensure();
    return _worldRotation;
}

void UiRect::SetRotation(float degrees) {
    Ensure();
    const UiRect* parent = _parent;
    SetLocalRotation(parent ? degrees - parent->Rotation() : degrees);
}

Vec3 UiRect::LossyScale() const {
    Ensure();
    return _lossyScale;
}

const Affine& UiRect::LocalToWorld() const {
    Ensure();
    return _world;
}

const Affine& UiRect::WorldToLocal() const {
    Ensure();
    return _inverse;
}

std::array<Vec3, 4> UiRect::WorldCorners() const {
    const Rect r = GetRect();
    return {TransformPoint(Vec3(r.x, r.y)), TransformPoint(Vec3(r.x, r.y + r.height)),
            TransformPoint(Vec3(r.x + r.width, r.y + r.height)), TransformPoint(Vec3(r.x + r.width, r.y))};
}

Vec2 UiRect::ScreenToLocal(Vec2 screen) const {
    const UiSystem* ui = FindUi();
    const Vec2 world = ui ? ui->ScreenToWorld(screen) : screen;
    return WorldToLocal().Apply(world);
}

Vec2 UiRect::LocalToScreen(Vec3 local) const {
    const UiSystem* ui = FindUi();
    const Vec2 world = TransformPoint(local).xy();
    return ui ? ui->WorldToScreen(world) : world;
}

bool UiRect::ContainsScreenPoint(Vec2 screen) const {
    return GetRect().Contains(ScreenToLocal(screen));
}

bool UiRect::ContainsWorldPoint(Vec2 world) const {
    return GetRect().Contains(WorldToLocal().Apply(world));
}

UiRect* UiRect::ParentRect() const {
    Ensure();
    return _parent;
}

void UiRect::SetParent(SceneObject* parent, bool keepWorld) {
    if (!keepWorld) {
        Owner().SetParent(parent);
        Changed();
        return;
    }
    const Vec3 position = Position();
    const float rotation = Rotation();
    const Vec3 scale = LossyScale();
    const Vec2 size = Size();

    Owner().SetParent(parent);
    Changed();

    UiRect* newParent = ParentRect();
    Vec3 parentScale{1.0f, 1.0f, 1.0f};
    float parentRotation = 0.0f;
    if (newParent) {
        parentScale = newParent->LossyScale();
        parentRotation = newParent->Rotation();
    }
    _localScale = {SafeDivide(scale.x, parentScale.x), SafeDivide(scale.y, parentScale.y),
                   SafeDivide(scale.z, parentScale.z)};
    _localRotation = rotation - parentRotation;
    Changed();
    SetSize(size);
    SetPosition(position);
}

void UiRect::SetSiblingIndex(int index) {
    Owner().SetSiblingIndex(index);
}

void UiRect::SetAsLastSibling() {
    Owner().SetAsLastSibling();
}

}  // namespace engine::ui
