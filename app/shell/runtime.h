// What a run of the game needs beside its scenes: fonts, the engine on a time driver, the UI, the
// renderer in the frame loop, and (when asked) the preferences store of the data folder, each
// installed as its service. Made at start, off the frame path; torn down in the reverse order,
// with the preferences flushed.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/result.h"
#include "engine/render/font_library.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui_system.h"

namespace app::shell {

struct RuntimeDef {
    int width = 1080, height = 1920;  // frame (screen) pixels
    bool realTime = false;            // the window's clock; fixed 1/60 s steps otherwise
    bool lockstep = false;            // a recorded session or its replay (EngineDef::lockstep)
    std::filesystem::path dataDir;    // where prefs.sqlite lives
    bool openPrefs = false;
};

class Runtime {
public:
    // Fails (with the store's message) only when the preferences were asked for and cannot open.
    // takeFonts: hands over fonts made on a worker (waiting for them if need be), called once the
    // preferences are open so the two overlap; fonts are made here when it is empty.
    using FontSource = std::function<std::unique_ptr<engine::render::FontLibrary>()>;
    static engine::Result<std::unique_ptr<Runtime>> Create(const RuntimeDef& def,
                                                           FontSource takeFonts = nullptr);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    engine::Engine& GetEngine() { return *_engine; }
    engine::ui::UiSystem& Ui() { return *_ui; }
    engine::render::RenderSystem& Render() { return *_render; }

    // A new screen size: the UI re-fits its canvases and the next frame is drawn in full.
    void Resize(int width, int height);

private:
    Runtime() = default;
    std::unique_ptr<engine::render::FontLibrary> _fonts;
    engine::ui::UiSystem* _ui = nullptr;
    engine::render::RenderSystem* _render = nullptr;
    engine::Engine* _engine = nullptr;
    bool _prefs = false;
};

}  // namespace app::shell
