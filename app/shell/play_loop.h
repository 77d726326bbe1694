// The two ways `drawfix play` runs: in a window on real time, or headless on the fixed step with
// shots of chosen frames. Both show the first scene and end with status 0 on a normal quit.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/shot_writer.h"

namespace app::shell {

struct PlayOptions {
    std::filesystem::path dataDir;
    int width = 540, height = 960;  // window pixels (headless: frame pixels, 1080x1920 by default)
    bool sizeGiven = false;
    bool fullscreen = false;
    bool headless = false;
    bool gallery = false;      // the engine's gallery instead of the game (the window test clicks it)
    std::string galleryScene;  // one sample of the gallery (empty: all of it)
    int frames = 0;            // headless: frames to run (0: up to the last shot, else 60)
    // Headless: frame 1 is the first; a recorded window session: its game-scene frames, from 0,
    // and the last frame before quitting (Shot::atEnd).
    std::vector<Shot> shots;
    std::filesystem::path record;    // window: the pointer events of the session are written here at the end
    std::optional<std::string> now;  // --now: the wall clock's start, local time
};

int RunWindowed(const PlayOptions& options);
int RunHeadless(const PlayOptions& options);

}  // namespace app::shell
