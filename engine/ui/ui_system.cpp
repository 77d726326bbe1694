/*
 * Keeps the registries of live graphics, areas, canvases and grids, and ties the UI to the
 * engine's frame. Attach hooks two phases: input invalidates cached geometry and then delivers
 * queued pointer events, and late update invalidates again and then runs the grid layouts. The
 * registries hold plain pointers, so a component has to unregister before it dies, and the
 * destructor clears the back pointers of those still listed.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/area_2d.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/ui_rect.h"

namespace engine::ui {

namespace {

// Keeps the order of the remaining entries, which Canvases() relies on for ties; a value not in
// the list is ignored.
template <class T>
void EraseValue(std::vector<T*>& list, T* value) {
    auto it = std::find(list.begin(), list.end(), value);
    if (it != list.end()) list.erase(it);
}

}  // namespace

UiSystem::UiSystem(UiSettings settings) : _settings(settings), _events(*this) {
    UpdateScale();
}

UiSystem::~UiSystem() {
    Detach();
    // Components that outlive the system must not reach back into it.
    for (Graphic* g : _graphics) g->_system = nullptr;
    for (Area2D* a : _areas) a->_system = nullptr;
    for (Canvas* c : _canvases) c->_system = nullptr;
    for (GridLayout* g : _grids) g->_system = nullptr;
}

// Detaching first keeps a second Attach from running every callback twice. The callbacks capture
// this, so they must be removed before the system goes away.
void UiSystem::Attach(Engine& engine) {
    Detach();
    _engine = &engine;
    _systems.push_back(engine.AddSystem(FramePhase::Input, [this] {
        // Parents changed behind the UI's back (SceneObject::SetParent) are seen from here on.
        Invalidate();
        _events.ProcessQueued();
    }));
    _focus = engine.FocusChanged().Subscribe([this](bool focused) {
        if (!focused) _events.Cancel();
    });
    _pause = engine.PauseChanged().Subscribe([this](bool paused) {
        if (paused) _events.Cancel();
    });
    _systems.push_back(engine.AddSystem(FramePhase::LateUpdate, [this] {
        Invalidate();  // and again before layouts and drawing
        RunLayouts();
    }));
}

void UiSystem::Detach() {
    // The engine may already be gone, so its pointer is compared with the current service before
    // it is used.
    if (_engine && Service<Engine>::TryGet() == _engine) {
        for (Engine::SystemId id : _systems) _engine->RemoveSystem(id);
    }
    _systems.clear();
    _focus.Dispose();
    _pause.Dispose();
    _engine = nullptr;
}

void UiSystem::UpdateScale() {
    const Vec2 ref = _settings.referenceResolution;
    const float w = static_cast<float>(std::max(1, _settings.screenWidth));
    const float h = static_cast<float>(std::max(1, _settings.screenHeight));
    if (ref.x <= 0.0f || ref.y <= 0.0f) {
        _scale = 1.0f;
        return;
    }
    const float match = std::clamp(_settings.matchWidthOrHeight, 0.0f, 1.0f);
    const float logWidth = std::log2(w / ref.x);
    const float logHeight = std::log2(h / ref.y);
    // Blends the two ratios as logarithms, so doubling and halving weigh the same. With a width
    // ratio of 2, a height ratio of 0.5 and match 0.5, the logs 1 and -1 meet at 0 and the scale
    // is 1, where a plain average would give 1.25.
    _scale = std::exp2(logWidth + (logHeight - logWidth) * match);
}

void UiSystem::SetScreenSize(int width, int height) {
    _settings.screenWidth = std::max(1, width);
    _settings.screenHeight = std::max(1, height);
    // Comes before the Fit calls so that they run against the new scale.
    UpdateScale();
    for (Canvas* c : _canvases) c->Fit();
    Invalidate();
}

// The span views a member buffer that the next call refills, so don't hold on to it.
std::span<Canvas* const> UiSystem::Canvases() const {
    _sortedCanvases.clear();
    for (Canvas* c : _canvases) {
        if (!c->IsActiveAndEnabled() || c->IsDestroyed()) continue;
        // A canvas inside another one is drawn as part of that one's tree.
        bool nested = false;
        for (const UiRect* r = c->Rect().ParentRect(); r && !nested; r = r->ParentRect())
            nested = r->GetCanvas() != nullptr;
        if (!nested) _sortedCanvases.push_back(c);
    }
    // Insertion sort: a handful of canvases, kept stable, and no scratch buffer to allocate.
    for (std::size_t i = 1; i < _sortedCanvases.size(); ++i) {
        Canvas* c = _sortedCanvases[i];
        std::size_t j = i;
        // The strict comparison leaves canvases of equal order as they registered.
        for (; j > 0 && _sortedCanvases[j - 1]->sortingOrder > c->sortingOrder; --j)
            _sortedCanvases[j] = _sortedCanvases[j - 1];
        _sortedCanvases[j] = c;
    }
    return _sortedCanvases;
}

void UiSystem::RunLayouts() {
    // Indexing and rereading the size keep the loop valid if Apply registers another grid and the
    // vector reallocates.
    for (std::size_t i = 0; i < _grids.size(); ++i) {
        GridLayout* g = _grids[i];
        if (g->IsActiveAndEnabled()) g->Apply();
    }
}

void UiSystem::Register(Graphic& graphic) {
    graphic._registryIndex = static_cast<int>(_graphics.size());
    _graphics.push_back(&graphic);
    // Runs parallel to _graphics: the same index must mean the same graphic in both.
    _graphicRects.push_back(&graphic.Rect());
}

void UiSystem::Unregister(Graphic& graphic) {
    const int i = graphic._registryIndex;
    if (i < 0 || i >= static_cast<int>(_graphics.size()) || _graphics[i] != &graphic) return;
    // The last entry fills the gap, so removal takes constant time but changes the order: removing
    // A from A, B, C leaves C, B.
    _graphics[i] = _graphics.back();
    _graphicRects[i] = _graphicRects.back();
    _graphics[i]->_registryIndex = i;
    _graphics.pop_back();
    _graphicRects.pop_back();
    // Must come after the moved entry gets its index, since that entry is this graphic when it was
    // last. The -1 turns a repeated Unregister into a no-op.
    graphic._registryIndex = -1;
}

void UiSystem::Register(Area2D& area) {
    area._registryIndex = static_cast<int>(_areas.size());
    _areas.push_back(&area);
}

void UiSystem::Unregister(Area2D& area) {
    const int i = area._registryIndex;
    if (i < 0 || i >= static_cast<int>(_areas.size()) || _areas[i] != &area) return;
    _areas[i] = _areas.back();
    _areas[i]->_registryIndex = i;
    _areas.pop_back();
    area._registryIndex = -1;
}

void UiSystem::Register(Canvas& canvas) {
    _canvases.push_back(&canvas);
}

void UiSystem::Unregister(Canvas& canvas) {
    EraseValue(_canvases, &canvas);
}

void UiSystem::Register(GridLayout& grid) {
    _grids.push_back(&grid);
}

void UiSystem::Unregister(GridLayout& grid) {
    EraseValue(_grids, &grid);
}

}  // namespace engine::ui
