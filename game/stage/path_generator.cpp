/*
 * Builds the resource names of a stage's pictures and animations from a folder, the padded id and
 * a suffix for the before or after state. The FromAssets variants put the asset root in front of
 * the same result, so a change to a relative path carries over to them. DirectoryUtils shares no
 * state with this; it makes folders and reports a failed creation through the log.
 */
#include "game/stage/path_generator.h"

#include <cstdio>
#include <filesystem>

#include "engine/core/log.h"

namespace game::stage {

std::string PathGenerator::Padded(std::int32_t id) {
    char buffer[16];
    // Three is a minimum width, not a limit. The longest value, -2147483648, takes 11 characters
    // and a terminator, so 16 is enough.
    std::snprintf(buffer, sizeof buffer, "%03d", static_cast<int>(id));
    return buffer;
}

std::string PathGenerator::GetPathOfMainSpritesBefore(std::int32_t id) {
    return std::string(MAIN_SPRITES_DIRECTORY_PATH) + Padded(id) + MAIN_SPRITE_BEFORE_FOOT;
}
std::string PathGenerator::GetPathOfMainSpritesAfter(std::int32_t id) {
    return std::string(MAIN_SPRITES_DIRECTORY_PATH) + Padded(id) + MAIN_SPRITE_AFTER_FOOT;
}
std::string PathGenerator::GetPathOfGifBefore(std::int32_t id) {
    return std::string(GIFS_DIRECTORY_PATH) + Padded(id) + GIF_BEFORE_FOOT;
}
std::string PathGenerator::GetPathOfGifAfter(std::int32_t id) {
    return std::string(GIFS_DIRECTORY_PATH) + Padded(id) + GIF_AFTER_FOOT;
}
std::string PathGenerator::GetPathOfMainSpritesBeforeFromAssets(std::int32_t id) {
    return ASSETS_RESOURCES_PATH + GetPathOfMainSpritesBefore(id);
}
std::string PathGenerator::GetPathOfMainSpritesAfterFromAssets(std::int32_t id) {
    return ASSETS_RESOURCES_PATH + GetPathOfMainSpritesAfter(id);
}
std::string PathGenerator::GetPathOfGifBeforeFromAssets(std::int32_t id) {
    return ASSETS_RESOURCES_PATH + GetPathOfGifBefore(id);
}
std::string PathGenerator::GetPathOfGifAfterFromAssets(std::int32_t id) {
    return ASSETS_RESOURCES_PATH + GetPathOfGifAfter(id);
}

std::optional<std::string> DirectoryUtils::SafeCreateDirectory(const std::string& path) {
    std::error_code ec;
    // A plain file of that name is not a directory, so it goes on to the creation below and ends
    // in the warning.
    if (std::filesystem::is_directory(path, ec)) return std::nullopt;
    if (!std::filesystem::create_directories(path, ec) || ec) {
        engine::Log::Warn("stage: cannot create the folder " + path + ": " + ec.message());
        return std::nullopt;
    }
    return path;
}

}  // namespace game::stage
