// The reward content: the pen-skin catalogue (content/progression/skins.json) and the room
// (content/progression/room.json), read and checked where they enter. Pictures are resource
// paths ("skins/pen_00"); rectangles are canvas units, lower-left corner first.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/result.h"
#include "engine/ui/rect.h"
#include "engine/ui/vector.h"

namespace game::progression {

struct SkinDefinition {
    std::int32_t id = 0;
    std::string name;
    std::string applyed, icon, gift;  // resource paths of the three pictures
};

struct RoomPiece {
    std::string name;
    std::string picture;
    engine::ui::Rect rect;                       // on the room screen
    std::optional<engine::ui::Vec2> crackerPos;  // where the celebration plays, inside the piece
    std::int32_t startLevel = 0, endLevel = -1;  // decorations: the room levels that show them
    bool over = false;                           // decorations: drawn over the items
};

struct RoomDefinition {
    RoomPiece background;
    std::vector<RoomPiece> items;  // purchase order
    std::vector<RoomPiece> decorations;
};

// At least one skin, unique ids, every picture named; the message names the file and the entry.
engine::Result<std::vector<SkinDefinition>> LoadSkinCatalogue(const std::filesystem::path& file);
engine::Result<std::vector<SkinDefinition>> ParseSkinCatalogue(const std::string& text,
                                                               const std::string& where);
// At least one item; every piece with a picture and a positive size.
engine::Result<RoomDefinition> LoadRoomCatalogue(const std::filesystem::path& file);
engine::Result<RoomDefinition> ParseRoomCatalogue(const std::string& text, const std::string& where);

}  // namespace game::progression
