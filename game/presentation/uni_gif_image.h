// UniGifImage: plays the GifLoader's animation on a raw image, each frame for its own delay, and
// spins the image while the loader is still loading. Any number of players share the loader's
// frames and keep their own place in them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/media/gif_composer.h"
#include "engine/ui/raw_image.h"
#include "game/presentation/gif_loader.h"

namespace game::presentation {

class UniGifImage final : public engine::Component {
public:
    enum class State { None = 0, Loading = 1, Ready = 2, Playing = 3, Pause = 4 };

    engine::Handle<engine::ui::RawImage> m_rawImage;  // the one on this object when empty
    bool m_rotateOnLoading = false;
    double m_delayTime = 0;  // game time at which the next frame is due
    int m_gifTextureIndex = 0;
    int m_nowLoopCount = 0;
    int loopCount = 0;  // the player's own loop limit; 0 plays for ever

    // The loader's frames (empty without a loader).
    const std::vector<GifTexture>& m_gifTextureList() const;

protected:
    void OnStart() override;
    void OnUpdate() override;
    // Until the next frame of the animation is due; every frame while the loading spin turns;
    // for ever while nothing is shown.
    double RestSeconds() const override;

private:
    void ShowFrame(GifLoader& loader, engine::ui::RawImage& image);

    // For an animation kept as 8-bit frames: our own canvas and texture, made once per animation.
    std::uint64_t _generation = 0;
    std::unique_ptr<engine::media::GifComposer> _composer;
    std::shared_ptr<engine::render::Texture> _canvas;
};

}  // namespace game::presentation
