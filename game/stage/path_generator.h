// PathGenerator: resource paths of a stage's pictures and animated states, by stage id written with
// at least three digits (7 gives "stages/007", 1234 gives "stages/1234"). The game loads the
// relative paths; the "Assets/Resources/" forms name the same files in the source asset tree.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace game::stage {

class PathGenerator {
public:
    PathGenerator() = delete;

    static constexpr const char* GIFS_DIRECTORY_PATH = "gifanimation/";
    static constexpr const char* GIF_BEFORE_FOOT = "_Before";
    static constexpr const char* GIF_AFTER_FOOT = "_After";
    static constexpr const char* MAIN_SPRITES_DIRECTORY_PATH = "stages/";
    static constexpr const char* MAIN_SPRITE_BEFORE_FOOT = "";
    static constexpr const char* MAIN_SPRITE_AFTER_FOOT = "_ok";
    static constexpr const char* ASSETS_RESOURCES_PATH = "Assets/Resources/";

    static std::string GetPathOfMainSpritesBefore(std::int32_t id);
    static std::string GetPathOfMainSpritesAfter(std::int32_t id);
    static std::string GetPathOfGifBefore(std::int32_t id);
    static std::string GetPathOfGifAfter(std::int32_t id);
    static std::string GetPathOfMainSpritesBeforeFromAssets(std::int32_t id);
    static std::string GetPathOfMainSpritesAfterFromAssets(std::int32_t id);
    static std::string GetPathOfGifBeforeFromAssets(std::int32_t id);
    static std::string GetPathOfGifAfterFromAssets(std::int32_t id);

    // "007" for 7: the id with at least three digits.
    static std::string Padded(std::int32_t id);
};

// DirectoryUtils: creates a folder (with its parents) when none is there.
class DirectoryUtils {
public:
    DirectoryUtils() = delete;
    // The created folder's path; none when it existed already (or could not be made: logged).
    static std::optional<std::string> SafeCreateDirectory(const std::string& path);
};

}  // namespace game::stage
