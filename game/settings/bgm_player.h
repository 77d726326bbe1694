// BgmPlayer: the background music, content/audio/bgm.wav looping through the installed audio from
// the moment the game scene starts. Muting keeps it playing silently, so unmuting resumes in time.
#pragma once

#include <string>

#include "engine/core/component.h"

namespace game::settings {

class BgmPlayer final : public engine::Component {
public:
    std::string clip = "audio/bgm.wav";  // a content file

    void SetMute(bool mute);
    bool IsMuted() const { return _mute; }

protected:
    void OnStart() override;

private:
    bool _mute = false;
};

}  // namespace game::settings
