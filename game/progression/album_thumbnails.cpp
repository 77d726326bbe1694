#include "game/progression/album_thumbnails.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/resources.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/service.h"
#include "engine/core/time.h"
#include "engine/render/rounded_rect.h"
#include "engine/ui/ui_system.h"

namespace game::progression {

std::shared_ptr<engine::render::Texture> AlbumThumbnails::Get(std::int32_t level) {
    if (!stageOfLevel || !pictureOfStage) return nullptr;
    const std::int32_t stage = stageOfLevel(level);
    if (auto it = _made.find(stage); it != _made.end()) return it->second;
    if (std::find(_wanted.begin(), _wanted.end(), stage) == _wanted.end()) _wanted.push_back(stage);
    return nullptr;
}

void AlbumThumbnails::OnUpdate() {
    if (_wanted.empty() || (isShown && !isShown())) return;
    const std::int32_t stage = _wanted.front();
    _wanted.pop_front();
    _made[stage] = Make(stage);
    if (onMade) onMade();
}

double AlbumThumbnails::RestSeconds() const {
    return _wanted.empty() || (isShown && !isShown()) ? engine::REST_FOREVER : 0;
}

// The solved picture, fitted into a white frame of the cell's rounded picture frame. The picture
// is read from its own file, not from the stage's shared texture, whose kept rasters of the sizes
// the stage shows must not make room for a thumbnail's.
std::shared_ptr<engine::render::Texture> AlbumThumbnails::Make(std::int32_t stageId) const {
    auto* resources = engine::Service<engine::assets::Resources>::TryGet();
    if (!resources) return nullptr;
    const std::string path = pictureOfStage(stageId);
    auto found = resources->Find(path);
    if (!found.ok() || !found.value()) {
        engine::Log::Warn(engine::Format(
            "album: no solved picture '{}' for stage {}; its day shows the frame", path, stageId));
        return nullptr;
    }
    const engine::render::Texture picture = engine::render::Texture::Load(found.value()->file);
    if (!picture.IsValid()) return nullptr;
    const engine::ui::UiSystem* ui = engine::ui::FindUi();
    const float scale = ui ? ui->ScaleFactor() : 1.0f;
    const int w = std::max(1, static_cast<int>(std::lround(size.x * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(size.y * scale)));
    const double r = std::min<double>(cornerRadius * scale, std::min(w, h) / 2.0);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    engine::render::RoundedRectPath(cr, w, h, r);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill_preserve(cr);
    cairo_clip(cr);
    // Stage pictures are square: the whole picture, as high as the frame, in its middle.
    const int side = h;
    if (cairo_surface_t* drawn = picture.SurfaceForSize(side, side)) {
        cairo_set_source_surface(cr, drawn, (w - side) / 2.0, 0);
        cairo_paint(cr);
    }
    cairo_destroy(cr);
    auto texture = std::make_shared<engine::render::Texture>(
        engine::render::Texture::Adopt(surface, engine::Format("album/{}", path)));
    if (!texture->IsValid()) return nullptr;
    texture->SetFilter(engine::render::Filter::Bilinear);
    return texture;
}

}  // namespace game::progression
