// UiSystem: the UI of a run, installed as Service<UiSystem> by the app (tests install their own
// before they build any UI). It knows the screen size and the canvas scale factor, keeps the
// canvases, graphics, 2D areas and grid layouts that are alive, owns the event system, and plugs
// them into the frame loop: pointer input in the input phase, grid layouts after the late update;
// a press in progress is cancelled when the application loses focus or is paused.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/service.h"
#include "engine/rx/observable.h"
#include "engine/rx/subject.h"
#include "engine/rx/subscription.h"
#include "engine/rx/unit.h"
#include "engine/ui/event_system.h"
#include "engine/ui/vector.h"

namespace engine::ui {

class Canvas;
class Graphic;
class Area2D;
class GridLayout;
class UiRect;

struct UiSettings {
    Vec2 referenceResolution{1080.0f, 1920.0f};  // canvas units of a portrait screen
    // 0 scales by width, 1 by height, between: a blend (in log space) of the two.
    float matchWidthOrHeight = 0.0f;
    int screenWidth = 1080;  // pixels
    int screenHeight = 1920;
};

class UiSystem {
public:
    explicit UiSystem(UiSettings settings = {});
    ~UiSystem();
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // Runs pointer input and layouts in the engine's frames until Detach (or destruction).
    void Attach(Engine& engine);
    void Detach();

    // --- screen
    void SetScreenSize(int width, int height);
    int ScreenWidth() const { return _settings.screenWidth; }
    int ScreenHeight() const { return _settings.screenHeight; }
    Vec2 ScreenSize() const {
        return {static_cast<float>(_settings.screenWidth), static_cast<float>(_settings.screenHeight)};
    }
    Vec2 ReferenceResolution() const { return _settings.referenceResolution; }
    // Screen pixels per canvas unit.
    float ScaleFactor() const { return _scale; }
    Vec2 ScreenToWorld(Vec2 screen) const { return screen / _scale; }
    Vec2 WorldToScreen(Vec2 world) const { return world * _scale; }

    EventSystem& Events() { return _events; }
    const EventSystem& Events() const { return _events; }

    // Root canvases in draw order (ascending sorting order, then creation order).
    std::span<Canvas* const> Canvases() const;
    std::span<Graphic* const> Graphics() const { return _graphics; }
    // The UiRect of each of Graphics(), index for index (raycasts walk these first).
    std::span<UiRect* const> GraphicRects() const { return _graphicRects; }
    std::span<Area2D* const> Areas() const { return _areas; }

    // Applies every grid layout on an active object (done once a frame after the late update).
    void RunLayouts();

    // Geometry caches compare their stamp with this; anything that moves a rectangle bumps it.
    std::uint64_t Epoch() const { return _epoch; }
    void Invalidate() { ++_epoch; }

    // Every click of any button, heard before the button's own subscribers (a game's tap sound
    // then sounds before whatever the click starts). Buttons push here themselves.
    rx::Observable<rx::Unit> ButtonClicks() const { return _buttonClicks.AsObservable(); }
    void NotifyButtonClicked() { _buttonClicks.OnNext(); }

    // Called by the components themselves.
    void Register(Graphic& graphic);
    void Unregister(Graphic& graphic);
    void Register(Area2D& area);
    void Unregister(Area2D& area);
    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);
    void Register(GridLayout& grid);
    void Unregister(GridLayout& grid);

private:
    void UpdateScale();

    UiSettings _settings;
    float _scale = 1.0f;
    std::uint64_t _epoch = 1;
    EventSystem _events;
    std::vector<Graphic*> _graphics;
    std::vector<UiRect*> _graphicRects;
    std::vector<Area2D*> _areas;
    std::vector<Canvas*> _canvases;
    mutable std::vector<Canvas*> _sortedCanvases;
    std::vector<GridLayout*> _grids;
    Engine* _engine = nullptr;
    std::vector<Engine::SystemId> _systems;
    rx::Subscription _focus;
    rx::Subscription _pause;
    rx::Subject<rx::Unit> _buttonClicks;
};

// The installed UI, or nullptr.
inline UiSystem* FindUi() {
    return Service<UiSystem>::TryGet();
}

}  // namespace engine::ui
