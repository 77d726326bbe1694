// Shots: PNGs of chosen frames of a run, taken the same way by the window, headless and replay runs.
// A shot that cannot be written is reported ("drawfix COMMAND: cannot write the shot 'FILE'") and
// the run goes on; the run's status then says it failed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace engine::render {
class RenderSystem;
}

namespace app::shell {

struct Shot {
    // Which frame: headless, 1 is the first; a recorded window session and a replay count the
    // game scene's frames from 0.
    std::uint64_t frame = 0;
    std::filesystem::path file;  // PNG
    bool atEnd = false;          // the last frame of a recorded session, whatever its number
};

// Saves the renderer's current frame to file; false when it cannot be written. A renderer that is
// detached from the frame loop draws first.
bool SaveFrame(engine::render::RenderSystem& render, const std::filesystem::path& file);

class ShotWriter {
public:
    // command: the name in the failure message ("play", "replay").
    ShotWriter(std::string command, std::vector<Shot> shots)
        : _command(std::move(command)), _shots(std::move(shots)) {}

    // Writes the shots of `frame` (not those at the end).
    void AtFrame(engine::render::RenderSystem& render, std::uint64_t frame);
    // Writes the shots at the end.
    void AtEnd(engine::render::RenderSystem& render);
    // The shots at the end become shots of `last`, once the run knows its last frame.
    void EndAt(std::uint64_t last);

    // The last frame any shot asks for (0 without shots).
    std::uint64_t LastFrame() const;
    bool Any() const { return !_shots.empty(); }
    bool Failed() const { return _failed; }

private:
    void Write(engine::render::RenderSystem& render, const Shot& shot);

    std::string _command;
    std::vector<Shot> _shots;
    bool _failed = false;
};

}  // namespace app::shell
