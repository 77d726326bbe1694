// The two ways `drawfix play` runs: in a window on real time, or headless on the fixed step with
// shots of chosen frames. Both show the first scene and end with status 0 on a normal quit.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app::shell {

struct Shot {
    static constexpr int AT_END = -1;  // the last frame of a recorded window session
    int frame;                   // 1 = the first frame (a recorded window session: its game-scene frame)
    std::filesystem::path file;  // PNG
};

struct PlayOptions {
    std::filesystem::path dataDir;
    int width = 540, height = 960;  // window pixels (headless: frame pixels, 1080x1920 by default)
    bool sizeGiven = false;
    bool fullscreen = false;
    bool headless = false;
    bool gallery = false;  // the engine's gallery instead of the game (the window test clicks it)
    int frames = 0;        // headless: frames to run (0: up to the last shot, else 60)
    std::vector<Shot> shots;
    std::filesystem::path record;
    std::optional<std::string> now;  // --now: the wall clock's start, local time  // window: the pointer
                                     // events of the session are written here at the end
};

int RunWindowed(const PlayOptions& options);
int RunHeadless(const PlayOptions& options);

}  // namespace app::shell
