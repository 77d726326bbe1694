/*
 * Runs the boot screen along two paths side by side. The LoadScene coroutine loads the next scene
 * with its switch held and raises gameSceneLoaded when it is ready, while OnUpdate advances a
 * timed bar and lets the switch go once the bar is full and that flag is up. The bar therefore
 * shows elapsed time, not load progress. OnKorvoInit and OnAntiSuccess form a separate agreement
 * flow, which records a marker and may start the load itself.
 */
#include "game/stage/load_scene_script.h"

#include <algorithm>
#include <charconv>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/ui_rect.h"
#include "game/sdk/korvo_utils.h"
#include "game/sdk/kv_ios_ad_manager.h"
#include "game/sdk/kv_tools.h"
#include "game/sdk/static_online_params.h"

namespace game::stage {

void AnimatedProgressbar::Setup() {
    if (m_isInit) return;
    // Set before SetFillAmount runs, because that calls Setup again; with the flag still down the
    // two would call each other without end.
    m_isInit = true;
    if (auto* bar = m_barUI.Get()) m_initUvRectWidth = bar->UvRect().width;
    SetFillAmount(m_fillAmount);
}

void AnimatedProgressbar::SetFillAmount(float value) {
    Setup();
    m_fillAmount = std::clamp(value, 0.0f, 1.0f);
    auto* bar = m_barUI.Get();
    if (!bar) return;
    engine::ui::UiRect& rect = bar->Rect();
    const engine::ui::Vec3 scale = rect.LocalScale();
    if (scale.x != m_fillAmount) rect.SetLocalScale({m_fillAmount, scale.y, scale.z});
    // An empty bar has no width to draw; leaving it out also keeps a zero scale away from the
    // renderer, whose drawing context does not survive a singular transform.
    bar->SetEnabled(m_fillAmount > 0);
    engine::ui::Rect uv = bar->UvRect();
    // The rectangle and its texture window shrink by the same factor, so the picture keeps its
    // proportions: at a fill of 0.3 both are 30% of their full width.
    uv.width = m_initUvRectWidth * m_fillAmount;
    bar->SetUvRect(uv);
}

void AnimatedProgressbar::OnUpdate() {
    if (auto* bar = m_barUI.Get()) {
        engine::ui::Rect uv = bar->UvRect();
        uv.x -= m_speed;
        bar->SetUvRect(uv);
    }
}

void LoadSceneScript::OnStart() {
    if (auto* tools = game::sdk::KVTools::Instance()) tools->InitSuccess();
    StartTask(LoadScene(_firstGameSceneName));
}

engine::task::Task LoadSceneScript::LoadScene(std::string name) {
    co_await engine::task::WaitSeconds(0.1);
    async = GetEngine().LoadSceneAsync(name);
    if (!async) co_return;
    // Held before the wait, so that the new scene does not take over while the bar is still
    // filling.
    async->allowSceneActivation = false;
    while (async->Progress() < 0.9f) co_await engine::task::NextFrame();
    co_await engine::task::WaitSeconds(0.1);
    gameSceneLoaded = true;
}

void LoadSceneScript::OnUpdate() {
    if (auto* bar = _progressBar.Get()) bar->SetFillAmount(std::min(_amount, 1.0f));
    if (_amount >= 1 && gameSceneLoaded && async) async->allowSceneActivation = true;
    // Stays 0 once the bar is full, so _amount halts at or just past 1; the min above trims that
    // excess.
    float speed = 0;
    if (_amount < _period1)
        speed = speed1;
    else if (_amount < _period2)
        speed = speed2;
    else if (_amount < 1)
        speed = speed3;
    _amount += GetEngine().GetTime().deltaTime * speed;
}

// The SDK's two hand-over callbacks each hold one handler, and the boot script is the only one that
// ever sets them, so clearing a callback is how it takes itself off.
void LoadSceneScript::OnKorvoInit() {
    if (auto* tools = game::sdk::KVTools::Instance()) tools->onAgreeHander = nullptr;
    engine::Handle<LoadSceneScript> self(this);
    if (auto* ios = game::sdk::KViOSAdManager::Instance()) {
        // The callback is stored beyond this call, so it keeps a handle and looks the script up
        // again when it fires.
        ios->onAntiSuccessHander = [self] {
            if (auto* script = self.Get()) script->OnAntiSuccess();
        };
    }
    const std::string& text = game::sdk::StaticOnlineParams::CanshowAuthViewOnlineParams().DefaultValue();
    int value = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be a number: "1" passes, while "1x" stops early and counts as not
    // parsed.
    const bool parsed = r.ec == std::errc() && r.ptr == text.data() + text.size();
    if (!parsed || value != 1) {
        OnAntiSuccess();
    } else if (auto* ios = game::sdk::KViOSAdManager::Instance()) {
        ios->ShowAntiView();
    }
}

void LoadSceneScript::OnAntiSuccess() {
    game::sdk::KorvoUtils::InitTenjinFirst();
    if (auto* ios = game::sdk::KViOSAdManager::Instance()) ios->onAntiSuccessHander = nullptr;
    game::sdk::KorvoUtils::SavePrefsIntByKeyValue("hasAuthed", AUTHED_MARKER);
    if (game::sdk::KorvoUtils::GetPrefsIntByKey("hasLogined", 0) != LOGINED_MARKER)
        StartTask(LoadScene(_firstGameSceneName));
}

}  // namespace game::stage
