/*
 * Runs one frame from UI to pixels: the UI is walked into a draw list, the renderer paints what
 * changed, and onFrameChanged hears only of frames that did. Attach has the engine do this in its
 * render phase; otherwise callers use RenderNow.
 */
#include "engine/render/render_system.h"

#include "engine/core/log.h"
#include "engine/ui/ui_system.h"

namespace engine::render {

RenderSystem::RenderSystem(FontLibrary& fonts, int width, int height) : _renderer(fonts, width, height) {}

RenderSystem::~RenderSystem() {
    // The registered callback holds this, so it must go before the object does.
    Detach();
}

void RenderSystem::Attach(Engine& engine) {
    Detach();
    _engine = &engine;
    _system = engine.AddSystem(FramePhase::Render, [this] { RenderNow(); });
}

void RenderSystem::Detach() {
    if (_engine) _engine->RemoveSystem(_system);
    _engine = nullptr;
    _system = 0;
}

bool RenderSystem::RenderNow() {
    ++_frames;
    if (const ui::UiSystem* ui = ui::FindUi()) {
        _builder.Build(*ui, _renderer.Width(), _renderer.Height(), _list);
    } else {
        // Without a UI an empty list is still rendered, which wipes what the last one showed.
        _list.Clear();
    }
    if (!_renderer.Render(_list)) return false;
    ++_changedFrames;
    if (onFrameChanged) onFrameChanged(_renderer);
    return true;
}

void RenderSystem::PrepareAhead(SceneObject& root) {
    const ui::UiSystem* ui = ui::FindUi();
    if (!ui) return;
    // A list of its own, so LastList still tells what was last rendered.
    _builder.BuildAhead(*ui, root, _renderer.Width(), _renderer.Height(), _aheadList);
    _renderer.Prepare(_aheadList);
    _aheadList.Clear();
}

Texture CaptureScreen() {
    RenderSystem* system = Service<RenderSystem>::TryGet();
    if (!system) {
        Log::Error("render: screen capture without a renderer; the capture is empty");
        return {};
    }
    // Replays and autoplay leave the frame loop's rendering out for speed; what the game captures
    // (the page turn's picture of the screen) must still be this frame.
    if (!system->IsAttached()) system->RenderNow();
    return system->GetRenderer().Capture();
}

}  // namespace engine::render
