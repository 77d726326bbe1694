// The album's screen, built by code: the album button on the stage screen, the backdrop with its
// title and close button, and the recycling grid of day cells (three to a row). The album starts
// hidden; the returned manager opens and closes it.
#pragma once

#include <memory>

#include "engine/core/scene_object.h"
#include "engine/render/texture.h"
#include "game/progression/stage_list_manager.h"

namespace game::progression {

struct AlbumViewDef {
    engine::ui::Vec2 openButtonCenter{100.0f, 250.0f};  // canvas units, on the stage screen
};

// `root` is a canvas-sized rectangle (local points are canvas units, origin lower left).
StageListManager& BuildAlbum(engine::SceneObject& root, const AlbumViewDef& def = {});

struct AlbumPictures {
    std::shared_ptr<engine::render::Texture> cell, lock, check, open, close;  // any may be missing
};
AlbumPictures LoadAlbumPictures();

// One day cell as the grid copies it.
engine::SceneObject& CreateAlbumCell(engine::SceneObject& parent, const AlbumPictures& pictures);

}  // namespace game::progression
