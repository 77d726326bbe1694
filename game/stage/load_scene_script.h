// LoadSceneScript: the boot scene. It tells the native publisher SDK that the game has started,
// loads "GameScene" in the background with the switch held, and fills a progress bar at a fixed
// pace (0.1/s to 0.1, 0.3/s to 0.3, 0.5/s to full: about 3.07 s). The switch happens once the bar is
// full and the scene has been ready for 0.1 s, whichever is later. It waits for nothing else.
#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/scene_load_operation.h"
#include "engine/task/task.h"
#include "engine/ui/raw_image.h"

namespace game::stage {

// The boot's bar: a raw image with a scrolling texture, cut (not squeezed) to its fill.
class AnimatedProgressbar final : public engine::Component {
public:
    engine::Handle<engine::ui::RawImage> m_barUI;
    float m_speed = 0.004f;  // texture units per frame
    float m_fillAmount = 0;
    float m_initUvRectWidth = 1;
    bool m_isInit = false;

    void SetFillAmount(float value);
    float FillAmount() const { return m_fillAmount; }

protected:
    void OnAwake() override { Setup(); }
    void OnUpdate() override;

private:
    void Setup();
};

class LoadSceneScript final : public engine::Component {
public:
    engine::Handle<AnimatedProgressbar> _progressBar;
    std::string _firstGameSceneName = "GameScene";
    static constexpr float _period1 = 0.1f;
    static constexpr float _period2 = 0.3f;
    static constexpr float speed1 = 0.1f;
    static constexpr float speed2 = 0.3f;
    static constexpr float speed3 = 0.5f;
    std::shared_ptr<engine::SceneLoadOperation> async;
    bool gameSceneLoaded = false;
    float _amount = 0;

    // Build constants of the SDK agreement flow: two distinct markers.
    static constexpr int AUTHED_MARKER = 20210701;
    static constexpr int LOGINED_MARKER = 20210702;

    // The agreement entry points; nothing in the game calls them.
    void OnKorvoInit();
    void OnAntiSuccess();

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    engine::task::Task LoadScene(std::string name);
};

}  // namespace game::stage
