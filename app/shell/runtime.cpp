#include "app/shell/runtime.h"

#include "engine/core/log.h"
#include "engine/core/service.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/svg_raster.h"

#if __has_include("engine/tween/tween_system.h") && !defined(DRAWFIX_NO_TWEENS)
#include "engine/tween/tween_system.h"
#define DRAWFIX_RUNTIME_TWEENS 1
#endif

namespace app::shell {

using engine::Service;

engine::Result<std::unique_ptr<Runtime>> Runtime::Create(const RuntimeDef& def, FontSource takeFonts) {
    std::unique_ptr<Runtime> r(new Runtime());
    // The SVG worker loads librsvg (about 12 ms) while the store opens and the fonts finish; the
    // first scene's pictures are measured by it right after.
    engine::render::svg::StartWorker();
    if (def.openPrefs) {
        auto store = engine::prefs::PrefsStore::Open(engine::prefs::PrefsStore::FileIn(def.dataDir));
        if (!store.ok()) return engine::Error(store.error());
        Service<engine::prefs::PrefsStore>::Install(std::move(store.value()));
        r->_prefs = true;
    }
    // Fonts first: the first CJK layout costs about 10 ms, which belongs here, before any frame.
    if (takeFonts) r->_fonts = takeFonts();
    if (!r->_fonts) r->_fonts = std::make_unique<engine::render::FontLibrary>();
    r->_ui = &Service<engine::ui::UiSystem>::Emplace(
        engine::ui::UiSettings{.referenceResolution = {1080.0f, 1920.0f},
                               .matchWidthOrHeight = 0.0f,
                               .screenWidth = def.width,
                               .screenHeight = def.height});
    r->_render = &Service<engine::render::RenderSystem>::Emplace(*r->_fonts, def.width, def.height);
    engine::EngineDef engineDef;
    if (def.realTime) engineDef.driver = std::make_unique<engine::RealTimeDriver>();
    engineDef.lockstep = def.lockstep;
    r->_engine = &Service<engine::Engine>::Emplace(std::move(engineDef));
#ifdef DRAWFIX_RUNTIME_TWEENS
    Service<engine::tween::TweenSystem>::Emplace(*r->_engine);
#endif
    r->_ui->Attach(*r->_engine);
    r->_render->Attach(*r->_engine);
    return r;
}

Runtime::~Runtime() {
    // The engine's objects leave the UI and the renderer first; the store is flushed last.
    if (_engine) _engine->Shutdown();
    if (_render) _render->Detach();
    if (_ui) _ui->Detach();
#ifdef DRAWFIX_RUNTIME_TWEENS
    Service<engine::tween::TweenSystem>::Uninstall();
#endif
    Service<engine::Engine>::Uninstall();
    Service<engine::render::RenderSystem>::Uninstall();
    Service<engine::ui::UiSystem>::Uninstall();
    if (_prefs) {
        engine::prefs::FlushDirtyPrefs();
        Service<engine::prefs::PrefsStore>::Uninstall();
    }
}

void Runtime::Resize(int width, int height) {
    _ui->SetScreenSize(width, height);
    _render->GetRenderer().Resize(width, height);
}

}  // namespace app::shell
