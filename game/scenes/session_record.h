// Recorded sessions: the pointer samples of a play, frame by frame, as
//   {"screen":[1080,1920],"events":[{"frame":12,"type":"down","x":540,"y":800}, ...]}
// with positions in pixels of that screen, origin top left, and frames counted from the first
// frame of the game scene (frame 0). A recording is replayed headless on the fixed step, so the
// same file gives the same game every time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/result.h"
#include "engine/ui/event_system.h"

namespace game::scenes {

struct RecordedEvent {
    std::uint64_t frame = 0;
    engine::ui::PointerAction type = engine::ui::PointerAction::Move;  // Down, Move or Up
    float x = 0, y = 0;                                                // pixels, origin top left
};

struct SessionRecord {
    int width = 1080, height = 1920;
    std::vector<RecordedEvent> events;  // in frame order

    // The error names the file and the field ("events[3].type").
    static engine::Result<SessionRecord> Parse(std::string_view json, const std::string& file);
    static engine::Result<SessionRecord> Load(const std::filesystem::path& file);
    std::string ToJson() const;
    // Written whole to a temporary file and renamed into place.
    engine::Result<void> Save(const std::filesystem::path& file) const;
};

// Counts the frames of the game scene: Frame() is the index of the frame about to run (0 for the
// first frame of the game scene); IsCounting() is false before the game scene is up.
class GameSceneFrames {
public:
    explicit GameSceneFrames(engine::Engine& engine);
    ~GameSceneFrames();
    GameSceneFrames(const GameSceneFrames&) = delete;
    GameSceneFrames& operator=(const GameSceneFrames&) = delete;

    bool IsCounting() const;
    std::uint64_t Frame() const { return _frames; }

private:
    engine::Engine& _engine;
    engine::Engine::SystemId _system = 0;
    engine::Engine::SystemId _startSystem = 0;
    std::uint64_t _frames = 0;
    bool _countThisFrame = false;
};

// Keeps what the player's pointer did during the game scene; Save writes it.
class SessionRecorder {
public:
    SessionRecorder(engine::Engine& engine, int screenWidth, int screenHeight);

    // A sample about to be pushed into the event system (screen pixels, origin lower left).
    void Sample(engine::ui::PointerAction action, float screenX, float screenY);
    const SessionRecord& Record() const { return _record; }

private:
    GameSceneFrames _frames;
    SessionRecord _record;
};

}  // namespace game::scenes
