// GifLoader: fetch, decode once, keep.
//
// The fetch goes through the engine's downloader (a worker thread, a size cap while the bytes
// arrive, time-outs), and a relative address is read as a file address inside the streaming-assets
// folder and nowhere else. The result comes back in a frame's message phase; the loading task
// polls for it once a frame. Decoding runs on the main thread in that same frame: a promo GIF of
// a hundred 480x480 frames takes a few tens of milliseconds, once per run.
#include "game/presentation/gif_loader.h"

#include <cstring>
#include <optional>

#include "engine/assets/resources.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/service.h"
#include "engine/media/gif_composer.h"
#include "game/services/remote_config_data_store.h"

namespace game::presentation {

using engine::Log;
using engine::Result;

struct GifLoader::PendingDownload {
    std::optional<Result<engine::assets::Downloaded>> result;
};

void GifLoader::OnCreate() {
    Singleton.Claim(*this);
}

void GifLoader::OnStart() {
    if (!m_loadOnStart) return;
    auto* store = services::RemoteConfigDataStore::Instance();
    SetGifFromUrl(store ? store->OurNewAppGifURL.Value : std::string());
}

void GifLoader::OnDestroy() {
    Clear();
    _downloader.reset();  // aborts a transfer under way; its callback never runs
    if (Singleton.Get() == this) Singleton.Clear();
}

void GifLoader::SetGifFromUrl(const std::string& url) {
    StartTask(LoadTask(url));
}

std::filesystem::path GifLoader::StreamingRoot() const {
    if (!streamingAssetsPath.empty())
        return std::filesystem::absolute(streamingAssetsPath).lexically_normal();
    if (auto* resources = engine::Service<engine::assets::Resources>::TryGet())
        return std::filesystem::absolute(resources->Root()).lexically_normal();
    return {};
}

engine::task::Task GifLoader::LoadTask(std::string url) {
    if (url.empty()) {
        Log::Error("URL is nothing.");
        co_return;
    }
    if (_nowState == State::Loading) {
        Log::Warn("Already loading.");
        co_return;
    }
    _nowState = State::Loading;

    const std::filesystem::path root = StreamingRoot();
    const std::string address =
        url.rfind("http", 0) == 0 ? url : "file:///" + (root / url).lexically_normal().generic_string();
    if (!_downloader) {
        _downloader = std::make_unique<engine::assets::Downloader>(
            engine::assets::DownloaderDef{.streamingRoot = root, .workers = 1});
        _downloader->AttachTo(GetEngine());
    }
    auto pending = std::make_shared<PendingDownload>();
    _downloader->Start(
        address, [pending](Result<engine::assets::Downloaded> r) { pending->result.emplace(std::move(r)); },
        downloadLimits);
    while (!pending->result) co_await engine::task::NextFrame();

    Result<engine::assets::Downloaded>& downloaded = *pending->result;
    if (!downloaded) {
        Log::Error(engine::Format("File load error.\n{}", downloaded.error()));
        _nowState = State::None;
        co_return;
    }
    Clear();
    _nowState = State::Loading;
    const bool decoded = Decode(downloaded->bytes);
    pending->result.reset();  // the download's bytes go as soon as the frames are made
    if (!decoded) {
        Log::Error("Gif texture get error.");
        _nowState = State::None;
        co_return;
    }
    _nowState = State::Ready;
}

bool GifLoader::Decode(const std::vector<std::uint8_t>& bytes) {
    Result<engine::media::GifAnimation> gif = engine::media::DecodeGif(bytes, decodeLimits);
    if (!gif) {
        Log::Warn(engine::Format("presentation: {}", gif.error()));
        return false;
    }
    auto animation = std::make_shared<const engine::media::GifAnimation>(std::move(gif).value());
    const int w = animation->width, h = animation->height, loop = animation->loopCount;
    const std::size_t frameCount = animation->frames.size();
    const std::size_t rgbaBytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u * frameCount;

    std::vector<GifTexture> frames(frameCount);
    for (std::size_t i = 0; i < frameCount; ++i) frames[i].m_delaySec = animation->frames[i].delaySeconds;
    const bool keepTextures = rgbaBytes <= keepTexturesUpToBytes;
    if (keepTextures) {
        engine::media::GifComposer composer(animation);
        for (std::size_t i = 0; i < frameCount; ++i) {
            engine::render::Texture texture = engine::render::Texture::Create(w, h);
            std::uint32_t* dst = texture.MutablePixels();
            if (!dst) {
                Log::Warn(engine::Format("presentation: no texture of {}x{} for a GIF frame", w, h));
                return false;
            }
            const std::uint32_t* src = composer.Compose(static_cast<int>(i));
            const std::size_t stride = static_cast<std::size_t>(texture.Stride());
            for (int y = 0; y < h; ++y) {
                std::memcpy(reinterpret_cast<unsigned char*>(dst) + y * stride,
                            src + static_cast<std::size_t>(y) * w, static_cast<std::size_t>(w) * 4u);
            }
            texture.MarkChanged();
            texture.SetFilter(m_filterMode);
            texture.SetWrap(m_wrapMode);
            frames[i].m_texture2d = std::make_shared<engine::render::Texture>(std::move(texture));
        }
    }
    m_gifTextureList = std::move(frames);
    _animation = keepTextures ? nullptr : std::move(animation);
    _loopCount = loop;
    _width = w;
    _height = h;
    ++_generation;
    if (m_outputDebugLog) {
        Log::Info(engine::Format("presentation: GIF {}x{}, {} frames, loop count {}, kept as {}", w, h,
                                 frameCount, _loopCount, keepTextures ? "textures" : "8-bit frames"));
    }
    return true;
}

void GifLoader::Clear() {
    for (GifTexture& frame : m_gifTextureList) {
        // Players hold the same texture objects: emptying them here stops every player showing it.
        if (frame.m_texture2d) frame.m_texture2d->Unload();
        frame.m_texture2d.reset();
    }
    m_gifTextureList.clear();
    m_gifTextureList.shrink_to_fit();
    _animation.reset();
    _nowState = State::None;
}

}  // namespace game::presentation
