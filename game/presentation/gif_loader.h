// GifLoader: the one owner of the game's animated GIF (the promoted app's tile). It fetches the
// file from an address or from the streaming-assets folder, has it decoded once, and keeps the
// frames and the loading state for any number of UniGifImage players.
//
// Frames are kept as one texture each while they fit in keepTexturesUpToBytes; a bigger GIF keeps
// its 8-bit frames instead (Animation()), and each player composes the frame it shows into a
// texture of its own. Either way nothing is decoded twice and playback allocates nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/downloader.h"
#include "engine/core/component.h"
#include "engine/media/gif_decoder.h"
#include "engine/render/texture.h"
#include "game/common/singleton_field.h"

namespace game::presentation {

// One frame of the animation: its picture and how long it stays up.
struct GifTexture {
    // Empty when the animation is kept as 8-bit frames (the players compose those themselves).
    std::shared_ptr<engine::render::Texture> m_texture2d;
    float m_delaySec = 0.1f;
};

class GifLoader final : public engine::Component {
public:
    enum class State { None = 0, Loading = 1, Ready = 2 };

    static inline game::common::SingletonField<GifLoader> Singleton;

    engine::render::Filter m_filterMode = engine::render::Filter::Bilinear;
    engine::render::Wrap m_wrapMode = engine::render::Wrap::Clamp;
    bool m_loadOnStart = false;  // load the promoted app's GIF (OurNewAppGifURL) at start
    bool m_outputDebugLog = false;
    std::vector<GifTexture> m_gifTextureList;

    // Where relative addresses are read from; empty: the resources' folder (the game's content),
    // which is what ships beside the game as its streaming assets.
    std::filesystem::path streamingAssetsPath;
    engine::assets::DownloadLimits downloadLimits;  // 16 MiB, 10 s to connect, 60 s in all
    engine::media::GifLimits decodeLimits;
    // Frames are kept as RGBA textures up to this many bytes (a 480x480 frame is 0.9 MB).
    std::size_t keepTexturesUpToBytes = 64u << 20;

    State nowState() const { return _nowState; }
    int loopCount() const { return _loopCount; }  // from the file: 0 for ever, -1 when it says nothing
    int width() const { return _width; }
    int height() const { return _height; }
    // The decoded 8-bit frames when they are not kept as textures; nullptr otherwise.
    const std::shared_ptr<const engine::media::GifAnimation>& Animation() const { return _animation; }
    // Grows with every animation that becomes ready, so a player can tell a new one from the last.
    std::uint64_t Generation() const { return _generation; }

    // Starts loading url: an http(s) address, or a path inside the streaming-assets folder.
    void SetGifFromUrl(const std::string& url);
    // Releases the frames (their textures read as empty from now on) and returns to None.
    void Clear();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    struct PendingDownload;
    engine::task::Task LoadTask(std::string url);
    bool Decode(const std::vector<std::uint8_t>& bytes);
    std::filesystem::path StreamingRoot() const;

    State _nowState = State::None;
    int _loopCount = 0;
    int _width = 0;
    int _height = 0;
    std::uint64_t _generation = 0;
    std::shared_ptr<const engine::media::GifAnimation> _animation;
    std::unique_ptr<engine::assets::Downloader> _downloader;  // made on the first load
};

}  // namespace game::presentation
