/*
 * Steps a raw image through the shared loader's frames on game time. Once m_delayTime has passed,
 * OnUpdate advances the index, ShowFrame puts up either the loader's own texture or a frame
 * composed into this player's canvas, and the new frame's delay sets the next due time.
 * RestSeconds follows the same states as OnUpdate, so a change to one usually needs the other.
 */
#include "game/presentation/uni_gif_image.h"

#include <cstring>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/ui_rect.h"

namespace game::presentation {

namespace {
// The accessor returns a reference, so it needs a lasting empty list for when there is no loader.
const std::vector<GifTexture> NO_FRAMES;
constexpr float LOADING_SPIN_DEGREES_PER_SECOND = 30.0f;
}  // namespace

const std::vector<GifTexture>& UniGifImage::m_gifTextureList() const {
    const GifLoader* loader = GifLoader::Singleton.Get();
    return loader ? loader->m_gifTextureList : NO_FRAMES;
}

void UniGifImage::OnStart() {
    if (!m_rawImage.Get()) {
        if (auto* image = GetComponent<engine::ui::RawImage>())
            m_rawImage = engine::Handle<engine::ui::RawImage>(image);
    }
}

void UniGifImage::OnUpdate() {
    GifLoader* loader = GifLoader::Singleton.Get();
    if (!loader) return;
    engine::ui::RawImage* image = m_rawImage.Get();
    switch (loader->nowState()) {
        case GifLoader::State::Ready: {
            if (!image || loader->m_gifTextureList.empty()) return;
            const double now = GetEngine().GetTime().time;
            if (m_delayTime > now) return;
            ++m_gifTextureIndex;
            // With three frames, index 2 steps to 3 and wraps to 0. Testing against the current
            // size also brings back an index left over from a longer animation.
            if (m_gifTextureIndex >= static_cast<int>(loader->m_gifTextureList.size())) m_gifTextureIndex = 0;
            ShowFrame(*loader, *image);
            // Counted from now, not from the old due time: a 0.1 s frame due at 2.00 but shown at
            // 2.03 lasts until 2.13, so a late update delays frames and skips none.
            m_delayTime =
                now + loader->m_gifTextureList[static_cast<std::size_t>(m_gifTextureIndex)].m_delaySec;
            return;
        }
        case GifLoader::State::Loading:
            if (m_rotateOnLoading && image) {
                engine::ui::UiRect& rect = image->Rect();
                rect.SetLocalRotation(rect.LocalRotation() +
                                      GetEngine().GetTime().deltaTime * LOADING_SPIN_DEGREES_PER_SECOND);
            }
            return;
        case GifLoader::State::None:
            return;
    }
}

double UniGifImage::RestSeconds() const {
    const GifLoader* loader = GifLoader::Singleton.Get();
    if (!loader || !GetEngine().IsShown()) return engine::REST_FOREVER;
    switch (loader->nowState()) {
        case GifLoader::State::Ready:
            if (!m_rawImage.Get() || loader->m_gifTextureList.empty()) return engine::REST_FOREVER;
            // m_delayTime is game time while the rest is in real seconds, hence the conversion.
            return engine::RealSecondsUntil(GetEngine().GetTime(), m_delayTime);
        case GifLoader::State::Loading:
            return m_rotateOnLoading && m_rawImage.Get() ? 0 : engine::REST_FOREVER;
        case GifLoader::State::None:
            break;
    }
    return engine::REST_FOREVER;
}

void UniGifImage::ShowFrame(GifLoader& loader, engine::ui::RawImage& image) {
    const GifTexture& frame = loader.m_gifTextureList[static_cast<std::size_t>(m_gifTextureIndex)];
    if (frame.m_texture2d) {
        if (image.GetTexture() != frame.m_texture2d) image.SetTexture(frame.m_texture2d);
        return;
    }
    // Kept as 8-bit frames: compose this one into our own texture.
    const auto& animation = loader.Animation();
    if (!animation) return;
    // Composer and canvas fit one animation's size and frames, so a new loader generation replaces
    // both. Filter and wrap are copied only here; changing them on the loader later does not reach
    // an existing canvas.
    if (!_composer || _generation != loader.Generation()) {
        _composer = std::make_unique<engine::media::GifComposer>(animation);
        _canvas = std::make_shared<engine::render::Texture>(
            engine::render::Texture::Create(animation->width, animation->height));
        _canvas->SetFilter(loader.m_filterMode);
        _canvas->SetWrap(loader.m_wrapMode);
        _generation = loader.Generation();
    }
    std::uint32_t* dst = _canvas->MutablePixels();
    if (!dst) return;
    const std::uint32_t* src = _composer->Compose(m_gifTextureIndex);
    const int w = _composer->Width();
    const std::size_t stride = static_cast<std::size_t>(_canvas->Stride());
    // Copied row by row because the canvas stride is in bytes and may be wider than the picture:
    // at width 100 each row copies 400 bytes, and the next starts a full stride further on.
    for (int y = 0; y < _composer->Height(); ++y) {
        std::memcpy(reinterpret_cast<unsigned char*>(dst) + y * stride, src + static_cast<std::size_t>(y) * w,
                    static_cast<std::size_t>(w) * 4u);
    }
    // The image keeps the same texture from frame to frame, so the new pixels have to be
    // announced.
    _canvas->MarkChanged();
    if (image.GetTexture() != _canvas) image.SetTexture(_canvas);
}

}  // namespace game::presentation
