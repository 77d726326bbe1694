// Recorded sessions: the pointer samples of a play, frame by frame, as
//   {"screen":[1080,1920],"events":[{"frame":12,"type":"down","x":540,"y":800}, ...]}
// with positions in pixels of that screen, origin top left, and frames counted from the first
// frame of the game scene (frame 0). A recording is replayed headless on the fixed step, so the
// same file gives the same game every time.
//
// A window recording also keeps what else its session depended on, each key optional, so that
// hand-made files (screen and events alone) stay what they were:
//   "start":"2027-01-04T10:00:00"   the wall clock at the start
//   "adsClosedByViewer":true        test ads waited for a tap on their close control
//   "device":{"model":..,"os":..,"language":..,"reachability":"ReachableViaLocalAreaNetwork"}
//   "app":[{"frame":F,"focused":false},{"frame":F,"paused":true}]   focus and minimise changes
//   "frames":N                      game-scene frames the session ran before it quit
// and an event may name its pointer ("pointer":-1 is the mouse); one that does not is finger 0.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/result.h"
#include "engine/core/wall_clock.h"
#include "engine/platform/device_info.h"
#include "engine/ui/event_system.h"

namespace game::scenes {

struct RecordedEvent {
    std::uint64_t frame = 0;
    engine::ui::PointerAction type = engine::ui::PointerAction::Move;  // Down, Move or Up
    float x = 0, y = 0;                                                // pixels, origin top left
    int pointer = 0;  // "pointer": a finger's id, or engine::ui::MOUSE_POINTER; 0 when not written
};

// A change of the application's focus or pause, applied before the pointer input of its frame.
struct RecordedAppEvent {
    enum class Kind { Focus, Pause };
    std::uint64_t frame = 0;
    Kind kind = Kind::Focus;
    bool value = false;  // focused / paused
};

// What the device answered during the session (read once at its start).
struct RecordedDevice {
    std::string model, os, language;
    engine::platform::NetworkReachability reachability =
        engine::platform::NetworkReachability::ReachableViaLocalAreaNetwork;

    static RecordedDevice Of(const engine::platform::DeviceInfo& device);
    engine::platform::FixedDeviceInfo ToFixed() const;
};

struct SessionRecord {
    // What a recording may hold: a phone's screen or a large monitor's window, four and
    // a half hours of frames and a million pointer samples; a file past these is refused.
    static constexpr std::int64_t MIN_SIDE = 16;
    static constexpr std::int64_t MAX_SIDE = 8192;
    static constexpr std::uint64_t MAX_FRAMES = 1'000'000;
    static constexpr std::size_t MAX_EVENTS = 1'000'000;
    int width = 1080, height = 1920;
    std::vector<RecordedEvent> events;  // in frame order
    std::optional<engine::LocalDateTime> start;
    bool adsClosedByViewer = false;
    std::optional<RecordedDevice> device;
    std::vector<RecordedAppEvent> app;  // in frame order
    std::optional<std::uint64_t> frames;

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

// Keeps what the player's pointer did during the game scene; Save writes it. `head` gives the
// screen and what the session fixed at its start (wall clock, device, how ads close).
class SessionRecorder {
public:
    SessionRecorder(engine::Engine& engine, SessionRecord head);

    // A sample about to be pushed into the event system (screen pixels, origin lower left, of a
    // screen now screenWidth x screenHeight: a resized window's samples are scaled to the first size).
    void Sample(engine::ui::PointerAction action, int pointer, float screenX, float screenY, int screenWidth,
                int screenHeight);
    void AppFocus(bool focused) { App(RecordedAppEvent::Kind::Focus, focused); }
    void AppPause(bool paused) { App(RecordedAppEvent::Kind::Pause, paused); }
    // Notes the frames run so far, as the session's length.
    void Finish() { _record.frames = _frames.Frame(); }
    const SessionRecord& Record() const { return _record; }
    const GameSceneFrames& Frames() const { return _frames; }

private:
    void App(RecordedAppEvent::Kind kind, bool value);

    GameSceneFrames _frames;
    SessionRecord _record;
};

}  // namespace game::scenes
