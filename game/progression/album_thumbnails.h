// AlbumThumbnails: the small solved pictures that the album's cleared days show. Each stage's is
// drawn once, at the size a cell shows it, into a raster that is kept for the rest of the run and
// shared by every cell that shows the stage (the grid makes and drops cells as it scrolls). Drawing
// an SVG takes milliseconds, so a thumbnail asked for is made in a later frame while the album is
// open, one a frame; the cell shows its plain frame until then.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <map>
#include <memory>

#include "engine/core/component.h"
#include "engine/render/texture.h"
#include "engine/ui/vector.h"

namespace game::progression {

class AlbumThumbnails final : public engine::Component {
public:
    // The stage a level shows (the stage controller's rule); the scene sets it. Unset: no pictures.
    std::function<std::int32_t(std::int32_t level)> stageOfLevel;
    // The resource path of a stage's solved picture (the stage play's naming); the scene sets it.
    std::function<std::string(std::int32_t stage)> pictureOfStage;
    // True while the album is open: only then are thumbnails made.
    std::function<bool()> isShown;
    // Runs after a thumbnail was made, so that the live cells can take it.
    std::function<void()> onMade;
    // Canvas units of the picture frame in a cell, and its corner radius.
    engine::ui::Vec2 size{230, 150};
    float cornerRadius = 22;

    // The thumbnail of the stage that `level` shows; nullptr while it is still to be made (it is
    // then asked for) and when the stage has no solved picture.
    std::shared_ptr<engine::render::Texture> Get(std::int32_t level);
    // Thumbnails made so far (stages without a picture count too).
    std::size_t MadeCount() const { return _made.size(); }

protected:
    void OnUpdate() override;
    // Busy only while thumbnails are asked for and the album is open; otherwise it waits to be asked.
    double RestSeconds() const override;

private:
    std::shared_ptr<engine::render::Texture> Make(std::int32_t stageId) const;

    std::map<std::int32_t, std::shared_ptr<engine::render::Texture>> _made;  // by stage id
    std::deque<std::int32_t> _wanted;
};

}  // namespace game::progression
