// The renderer in the frame loop: in the render phase it walks the UI into a draw list and
// brings the frame up to date, then hands a changed frame to whoever shows it (the window; a
// headless run keeps it for shots). Installed as Service<RenderSystem> by the app, which is
// how a screen capture finds the frame.
#pragma once

#include <functional>

#include "engine/core/engine.h"
#include "engine/render/draw_list.h"
#include "engine/render/renderer.h"
#include "engine/render/ui_draw_list.h"

namespace engine::render {

class FontLibrary;

class RenderSystem {
public:
    RenderSystem(FontLibrary& fonts, int width, int height);
    ~RenderSystem();
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    // Renders in the engine's render phase until Detach (or destruction).
    void Attach(Engine& engine);
    void Detach();
    bool IsAttached() const { return _engine != nullptr; }

    // Walks the installed UI and renders it now; true when the frame changed.
    bool RenderNow();

    // Gets ready what `root` will show when it is shown (a hidden panel): its pictures are
    // rasterised now, at the size they will be drawn, instead of in the frame that opens it.
    void PrepareAhead(SceneObject& root);

    Renderer& GetRenderer() { return _renderer; }
    const DrawList& LastList() const { return _list; }
    // Called after a frame that changed, with the renderer (its frame and damaged rectangles).
    std::function<void(const Renderer&)> onFrameChanged;
    // Frames rendered, and how many of them changed.
    std::uint64_t FramesRendered() const { return _frames; }
    std::uint64_t FramesChanged() const { return _changedFrames; }

private:
    Renderer _renderer;
    DrawList _list, _aheadList;
    UiDrawListBuilder _builder;
    Engine* _engine = nullptr;
    Engine::SystemId _system = 0;
    std::uint64_t _frames = 0, _changedFrames = 0;
};

// What the screen shows now, as a new texture of the screen's size (call it at the end of the
// frame: it reads the frame rendered this frame; a renderer kept out of the frame loop, as headless
// tools keep it, renders the frame first). Empty, with a log line, when nothing renders.
Texture CaptureScreen();

}  // namespace engine::render
