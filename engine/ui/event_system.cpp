// Pointer events and raycasts.
//
// Contents: 1. delivering to handlers  2. raycasts  3. one sample: move, press, release, wheel.
//
// One sample is one step of the pointer: first it moves to the sample's position (hover enter and
// exit, then drag), then the press or release happens there. So a release outside the drawing
// surface is preceded by the surface's exit, and its up event still goes to the surface that took
// the press.
#include "engine/ui/event_system.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/component.h"
#include "engine/ui/area_2d.h"
#include "engine/ui/canvas.h"
#include "engine/ui/clip_rect.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_handlers.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {

// ---------------------------------------------------------------------------------------------
// 1. Delivering to handlers

namespace {

constexpr std::size_t MAX_HANDLERS = 16;  // per object; more is a scene set-up mistake

template <class H>
bool HasHandler(const SceneObject& object) {
    for (const auto& c : object.Components())
        if (dynamic_cast<H*>(c.get()) && c->IsActiveAndEnabled()) return true;
    return false;
}

// Calls every live handler of type H on the object. Handlers are gathered first: a handler may
// add components while we call it.
template <class H, class F>
bool Execute(SceneObject* object, F&& call) {
    if (!object) return false;
    std::array<H*, MAX_HANDLERS> found{};
    std::array<Component*, MAX_HANDLERS> owners{};
    std::size_t n = 0;
    for (const auto& c : object->Components()) {
        if (n == MAX_HANDLERS) break;
        if (H* h = dynamic_cast<H*>(c.get())) {
            found[n] = h;
            owners[n] = c.get();
            ++n;
        }
    }
    bool any = false;
    for (std::size_t i = 0; i < n; ++i) {
        if (!owners[i]->IsActiveAndEnabled()) continue;
        call(*found[i]);
        any = true;
    }
    return any;
}

// The object itself or its nearest parent with a live handler of type H.
template <class H>
SceneObject* FindHandler(SceneObject* object) {
    for (SceneObject* o = object; o; o = o->Parent())
        if (HasHandler<H>(*o)) return o;
    return nullptr;
}

// Like FindHandler, then calls the handlers there; returns the object that handled it.
template <class H, class F>
SceneObject* ExecuteUp(SceneObject* object, F&& call) {
    SceneObject* target = FindHandler<H>(object);
    if (target) Execute<H>(target, call);
    return target;
}

SceneObject* CommonRoot(SceneObject* a, SceneObject* b) {
    for (SceneObject* x = a; x; x = x->Parent())
        for (SceneObject* y = b; y; y = y->Parent())
            if (x == y) return x;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// 2. Raycasts

constexpr int MAX_PATH = 32;

// Where a hit sits in draw order: the sibling indices from its scene root down to it.
struct HitKey {
    std::array<int, MAX_PATH> path{};
    int length = 0;
    int canvasOrder = 0;
    int canvasIndex = 0;
    RaycasterKind kind = RaycasterKind::Graphic;
};

void FillPath(const SceneObject& object, HitKey& key) {
    int n = 0;
    for (const SceneObject* o = &object; o; o = o->Parent()) ++n;
    // Deeper than MAX_PATH keeps the top of the path, which is what decides between subtrees.
    key.length = std::min(n, MAX_PATH);
    int depth = n - 1;
    for (const SceneObject* o = &object; o; o = o->Parent(), --depth)
        if (depth < MAX_PATH) key.path[depth] = o->SiblingIndex();
}

// True when a is drawn after b (so it lies on top of it).
bool DrawnAfter(const HitKey& a, const HitKey& b) {
    const int n = std::min(a.length, b.length);
    for (int i = 0; i < n; ++i)
        if (a.path[i] != b.path[i]) return a.path[i] > b.path[i];
    return a.length > b.length;  // a child is drawn after its parent
}

// Checks the clipping rectangles above a graphic and finds its root canvas (the topmost one).
bool PassesClipsAndFindCanvas(const UiRect& rect, Vec2 world, Canvas*& root) {
    root = nullptr;
    if (Canvas* own = rect.GetCanvas(); own && own->IsActiveAndEnabled()) root = own;
    for (const UiRect* r = rect.ParentRect(); r; r = r->ParentRect()) {
        if (const ClipRect* clip = r->Clip(); clip && clip->IsActiveAndEnabled() && !clip->Passes(world))
            return false;
        if (Canvas* canvas = r->GetCanvas(); canvas && canvas->IsActiveAndEnabled()) root = canvas;
    }
    return true;
}

}  // namespace

struct EventSystem::Hit {
    RaycastResult result;
    HitKey key;
};

EventSystem::EventSystem(UiSystem& ui) : _ui(ui) {}
EventSystem::~EventSystem() = default;

void EventSystem::RaycastAll(Vec2 screen, std::vector<RaycastResult>& out, LayerMask mask) const {
    out.clear();
    const Vec2 world = _ui.ScreenToWorld(screen);
    std::vector<Hit>& hits = _hits;  // storage reused from call to call
    hits.clear();

    const std::span<Canvas* const> canvases = _ui.Canvases();
    const std::span<Graphic* const> graphics = _ui.Graphics();
    const std::span<UiRect* const> rects = _ui.GraphicRects();
    const std::uint64_t epoch = _ui.Epoch();
    for (std::size_t i = 0; i < graphics.size(); ++i) {
        const UiRect& rect = *rects[i];
        Vec2 local;
        if (!rect.HitTest(world, local, epoch)) continue;
        Graphic* g = graphics[i];
        if (!g->IsRaycastTarget()) continue;
        const SceneObject& object = g->Owner();
        if (!mask.Contains(object.Layer()) || !g->IsActiveAndEnabled()) continue;
        if (!g->HitsLocalPoint(local)) continue;
        Canvas* canvas = nullptr;
        if (!PassesClipsAndFindCanvas(rect, world, canvas) || !canvas) continue;
        if (!canvas->eventMask.Contains(object.Layer())) continue;
        Hit& h = hits.emplace_back();
        h.result.object = object.GetHandle();
        h.result.worldPosition = Vec3(world, rect.Position().z);
        h.result.screenPosition = screen;
        h.result.raycaster = RaycasterKind::Graphic;
        h.result.sortingOrder = canvas->sortingOrder;
        h.key.kind = RaycasterKind::Graphic;
        h.key.canvasOrder = canvas->sortingOrder;
        h.key.canvasIndex =
            static_cast<int>(std::find(canvases.begin(), canvases.end(), canvas) - canvases.begin());
        FillPath(object, h.key);
    }
    for (Area2D* a : _ui.Areas()) {
        const SceneObject& object = a->Owner();
        if (!mask.Contains(object.Layer())) continue;
        if (!a->IsActiveAndEnabled()) continue;
        if (!a->ContainsWorldPoint(world)) continue;
        Hit& h = hits.emplace_back();
        h.result.object = object.GetHandle();
        h.result.worldPosition = Vec3(world, a->Rect().Position().z);
        h.result.screenPosition = screen;
        h.result.raycaster = RaycasterKind::Area2D;
        h.key.kind = RaycasterKind::Area2D;
        FillPath(object, h.key);
    }

    // Sort positions, not the hits themselves: a hit carries its whole draw-order path.
    std::vector<std::uint32_t>& order = _order;
    order.resize(hits.size());
    for (std::size_t i = 0; i < hits.size(); ++i) order[i] = static_cast<std::uint32_t>(i);
    std::sort(order.begin(), order.end(), [&hits](std::uint32_t ia, std::uint32_t ib) {
        const HitKey& a = hits[ia].key;
        const HitKey& b = hits[ib].key;
        if (a.kind != b.kind) return a.kind == RaycasterKind::Graphic;
        if (a.kind == RaycasterKind::Graphic) {
            if (a.canvasOrder != b.canvasOrder) return a.canvasOrder > b.canvasOrder;
            if (a.canvasIndex != b.canvasIndex) return a.canvasIndex > b.canvasIndex;
        }
        return DrawnAfter(a, b);
    });

    out.reserve(hits.size());
    int depthGraphic = 0, depthArea = 0;
    for (const Hit& h : hits) (h.key.kind == RaycasterKind::Graphic ? depthGraphic : depthArea)++;
    for (std::size_t i = 0; i < order.size(); ++i) {
        RaycastResult r = hits[order[i]].result;
        r.depth = (r.raycaster == RaycasterKind::Graphic ? --depthGraphic : --depthArea);
        r.index = static_cast<int>(i);
        out.push_back(r);
    }
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vec2 screen, LayerMask mask) const {
    std::vector<RaycastResult> out;
    RaycastAll(screen, out, mask);
    return out;
}

RaycastResult EventSystem::RaycastTop(Vec2 screen, LayerMask mask) const {
    RaycastAll(screen, _scratch, mask);
    if (_scratch.empty()) {
        RaycastResult none;
        none.screenPosition = screen;
        none.worldPosition = Vec3(_ui.ScreenToWorld(screen));
        return none;
    }
    return _scratch.front();
}

// ---------------------------------------------------------------------------------------------
// 3. One sample

void EventSystem::ProcessQueued() {
    // Handlers may push samples of their own (tools); those wait for the next frame. The two
    // buffers keep their storage, so a steady frame allocates nothing here.
    _processing.swap(_queue);
    for (const PointerSample& sample : _processing) Process(sample);
    _processing.clear();
}

PointerEvent EventSystem::MakeEvent(const PointerSample& sample) {
    PointerEvent e;
    e.pointerId = sample.pointerId;
    e.position = sample.position;
    e.delta = _pointer.known ? sample.position - _pointer.position : Vec2{};
    e.pressPosition = _pointer.pressPosition;
    e.scrollDelta = sample.scrollDelta;
    e.pointerPressRaycast = _pointer.pressRaycast;
    e.pointerEnter = _pointer.enter;
    e.pointerPress = _pointer.press;
    e.pointerDrag = _pointer.drag;
    e.dragging = _pointer.dragging;
    e.eligibleForClick = _pointer.eligibleForClick;
    e.useDragThreshold = _pointer.useDragThreshold;
    e.clickCount = _pointer.clickCount;
    e.pointerCurrentRaycast = RaycastTop(sample.position);
    return e;
}

void EventSystem::Sync(const PointerEvent& e) {
    _pointer.position = e.position;
    _pointer.known = true;
    _pointer.pressPosition = e.pressPosition;
    _pointer.pressRaycast = e.pointerPressRaycast;
    _pointer.enter = e.pointerEnter;
    _pointer.press = e.pointerPress;
    _pointer.drag = e.pointerDrag;
    _pointer.dragging = e.dragging;
    _pointer.eligibleForClick = e.eligibleForClick;
    _pointer.useDragThreshold = e.useDragThreshold;
    _pointer.clickCount = e.clickCount;
}

void EventSystem::Process(const PointerSample& sample) {
    // Tools and replay files feed samples too; a position that is not a number would poison the
    // strokes built from it.
    if (!std::isfinite(sample.position.x) || !std::isfinite(sample.position.y) ||
        !std::isfinite(sample.scrollDelta.x) || !std::isfinite(sample.scrollDelta.y))
        return;
    if (_pointer.pressed && sample.pointerId != _pointer.id) return;  // one press at a time
    const bool touch = sample.pointerId != MOUSE_POINTER;
    if (!_pointer.pressed) {
        // A finger that is not down has nothing to say until it goes down.
        if (touch && sample.action != PointerAction::Down) return;
        if (sample.pointerId != _pointer.id && _pointer.known) {
            // Another pointer takes over: the old one stops hovering.
            PointerEvent old =
                MakeEvent(PointerSample{PointerAction::Move, _pointer.id, _pointer.position, {}});
            UpdateHover(nullptr, old);
            Sync(old);
            _pointer.known = false;
        }
        _pointer.id = sample.pointerId;
    }

    PointerEvent e = MakeEvent(sample);
    Move(sample, e);
    switch (sample.action) {
        case PointerAction::Down:
            // A second down from the pointer that is already down means its release was lost (the
            // window lost it): end that press without a click, then start the new one.
            EndPress(e);
            Press(e);
            break;
        case PointerAction::Up:
            if (_pointer.pressed) {
                Release(e);
                if (touch) UpdateHover(nullptr, e);
            }
            break;
        case PointerAction::Scroll:
            Scroll(sample, e);
            break;
        case PointerAction::Move:
            break;
    }
    Sync(e);
}

void EventSystem::Move(const PointerSample& sample, PointerEvent& e) {
    (void)sample;
    UpdateHover(e.pointerCurrentRaycast.Object(), e);
    if (!_pointer.pressed) return;
    SceneObject* drag = e.pointerDrag.Get();
    const bool moved = e.delta.x != 0.0f || e.delta.y != 0.0f;
    if (!drag || !moved) return;
    if (!e.dragging) {
        const Vec2 d = e.position - e.pressPosition;
        if (!e.useDragThreshold || d.x * d.x + d.y * d.y >= dragThreshold * dragThreshold) {
            e.dragging = true;
            Execute<BeginDragHandler>(drag, [&](BeginDragHandler& h) { h.OnBeginDrag(e); });
        }
    }
    if (!e.dragging) return;
    // A drag takes the pointer away from whatever took the press: no click for it.
    if (SceneObject* press = e.pointerPress.Get(); press && press != drag) {
        Execute<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(e); });
        e.eligibleForClick = false;
        e.pointerPress = {};
        _pointer.rawPress = {};
    }
    if (SceneObject* target = e.pointerDrag.Get())
        Execute<DragHandler>(target, [&](DragHandler& h) { h.OnDrag(e); });
}

void EventSystem::Press(PointerEvent& e) {
    _pointer.pressed = true;
    e.eligibleForClick = true;
    e.delta = {};
    e.dragging = false;
    e.useDragThreshold = true;
    e.pressPosition = e.position;
    e.pointerPressRaycast = e.pointerCurrentRaycast;
    e.clickCount = 1;
    SceneObject* target = e.pointerCurrentRaycast.Object();

    SceneObject* pressed = FindHandler<PointerDownHandler>(target);
    e.pointerPress = pressed ? pressed->GetHandle() : Handle<SceneObject>();
    if (pressed) Execute<PointerDownHandler>(pressed, [&](PointerDownHandler& h) { h.OnPointerDown(e); });
    if (!pressed) {
        pressed = FindHandler<PointerClickHandler>(target);
        e.pointerPress = pressed ? pressed->GetHandle() : Handle<SceneObject>();
    }
    _pointer.rawPress = target ? target->GetHandle() : Handle<SceneObject>();

    SceneObject* drag = FindHandler<DragHandler>(target);
    e.pointerDrag = drag ? drag->GetHandle() : Handle<SceneObject>();
    if (drag) {
        Execute<InitializePotentialDragHandler>(
            drag, [&](InitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(e); });
    }
}

void EventSystem::Release(PointerEvent& e) {
    _pointer.pressed = false;
    SceneObject* pressed = e.pointerPress.Get();
    if (pressed) Execute<PointerUpHandler>(pressed, [&](PointerUpHandler& h) { h.OnPointerUp(e); });
    SceneObject* clickTarget = FindHandler<PointerClickHandler>(e.pointerCurrentRaycast.Object());
    if (pressed && pressed == clickTarget && e.eligibleForClick) {
        Execute<PointerClickHandler>(pressed, [&](PointerClickHandler& h) { h.OnPointerClick(e); });
    }
    e.eligibleForClick = false;
    e.pointerPress = {};
    _pointer.rawPress = {};
    if (SceneObject* drag = e.pointerDrag.Get(); drag && e.dragging) {
        Execute<EndDragHandler>(drag, [&](EndDragHandler& h) { h.OnEndDrag(e); });
    }
    e.dragging = false;
    e.pointerDrag = {};
}

void EventSystem::Scroll(const PointerSample& sample, PointerEvent& e) {
    e.scrollDelta = sample.scrollDelta;
    ExecuteUp<ScrollHandler>(e.pointerCurrentRaycast.Object(), [&](ScrollHandler& h) { h.OnScroll(e); });
}

void EventSystem::UpdateHover(SceneObject* target, PointerEvent& e) {
    SceneObject* current = e.pointerEnter.Get();
    if (target && current == target) return;
    if (!target || !current) {
        // Everything hovered is left; the list holds the old target and its parents.
        _chain.swap(_pointer.hovered);  // swapped, not moved: both keep their storage
        _pointer.hovered.clear();
        for (const Handle<SceneObject>& h : _chain)
            Execute<PointerExitHandler>(h.Get(), [&](PointerExitHandler& x) { x.OnPointerExit(e); });
        _chain.clear();
        e.pointerEnter = {};
        if (!target) return;
        current = nullptr;
    }
    SceneObject* common = current ? CommonRoot(current, target) : nullptr;
    if (current) {
        for (SceneObject* t = current; t && t != common; t = t->Parent()) {
            Execute<PointerExitHandler>(t, [&](PointerExitHandler& x) { x.OnPointerExit(e); });
            const Handle<SceneObject> h = t->GetHandle();
            _pointer.hovered.erase(std::remove(_pointer.hovered.begin(), _pointer.hovered.end(), h),
                                   _pointer.hovered.end());
        }
    }
    e.pointerEnter = target->GetHandle();
    for (SceneObject* t = target; t && t != common; t = t->Parent()) {
        Execute<PointerEnterHandler>(t, [&](PointerEnterHandler& x) { x.OnPointerEnter(e); });
        _pointer.hovered.push_back(t->GetHandle());
    }
}

void EventSystem::EndPress(PointerEvent& e) {
    if (!_pointer.pressed) return;
    _pointer.pressed = false;
    if (SceneObject* pressed = e.pointerPress.Get())
        Execute<PointerUpHandler>(pressed, [&](PointerUpHandler& h) { h.OnPointerUp(e); });
    if (SceneObject* drag = e.pointerDrag.Get(); drag && e.dragging)
        Execute<EndDragHandler>(drag, [&](EndDragHandler& h) { h.OnEndDrag(e); });
    e.pointerPress = {};
    e.pointerDrag = {};
    e.dragging = false;
    e.eligibleForClick = false;
    _pointer.rawPress = {};
}

void EventSystem::Cancel() {
    PointerEvent e = MakeEvent(PointerSample{PointerAction::Move, _pointer.id, _pointer.position, {}});
    EndPress(e);
    UpdateHover(nullptr, e);
    Sync(e);
}

}  // namespace engine::ui
