#include "game/scenes/session_record.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/assets/atomic_file.h"
#include "engine/core/format.h"
#include "game/scenes/game_scene.h"

namespace game::scenes {

namespace {

using engine::ui::PointerAction;
using nlohmann::json;

const char* TypeName(PointerAction a) {
    switch (a) {
        case PointerAction::Down:
            return "down";
        case PointerAction::Up:
            return "up";
        default:
            return "move";
    }
}

}  // namespace

engine::Result<SessionRecord> SessionRecord::Parse(std::string_view text, const std::string& file) {
    const json root = json::parse(text, nullptr, false);
    if (root.is_discarded()) return engine::Error(file + ": not valid JSON");
    if (!root.is_object()) return engine::Error(file + ": not an object");
    SessionRecord r;
    auto screen = root.find("screen");
    if (screen == root.end() || !screen->is_array() || screen->size() != 2 ||
        !(*screen)[0].is_number_integer() || !(*screen)[1].is_number_integer())
        return engine::Error(file + ": screen: [width, height] in pixels is needed");
    r.width = (*screen)[0].get<int>();
    r.height = (*screen)[1].get<int>();
    if (r.width < 16 || r.height < 16 || r.width > 16384 || r.height > 16384)
        return engine::Error(file + ": screen: sizes from 16 to 16384 pixels");
    auto events = root.find("events");
    if (events == root.end() || !events->is_array())
        return engine::Error(file + ": events: a list is needed");
    std::uint64_t previous = 0;
    for (std::size_t i = 0; i < events->size(); ++i) {
        const json& e = (*events)[i];
        const std::string at = engine::Format("{}: events[{}]", file, i);
        if (!e.is_object()) return engine::Error(at + ": not an object");
        auto frame = e.find("frame");
        if (frame == e.end() || !frame->is_number_integer() || frame->get<std::int64_t>() < 0)
            return engine::Error(at + ".frame: a frame number from 0 is needed");
        RecordedEvent ev;
        ev.frame = frame->get<std::uint64_t>();
        if (ev.frame < previous) return engine::Error(at + ".frame: frames must not go back");
        previous = ev.frame;
        auto type = e.find("type");
        if (type == e.end() || !type->is_string())
            return engine::Error(at + ".type: \"down\", \"move\" or \"up\" is needed");
        const std::string t = type->get<std::string>();
        if (t == "down")
            ev.type = PointerAction::Down;
        else if (t == "move")
            ev.type = PointerAction::Move;
        else if (t == "up")
            ev.type = PointerAction::Up;
        else
            return engine::Error(at + ".type: \"" + t + "\" is not down, move or up");
        for (auto [key, field] : {std::pair{"x", &ev.x}, std::pair{"y", &ev.y}}) {
            auto v = e.find(key);
            if (v == e.end() || !v->is_number() || !std::isfinite(v->get<double>()) ||
                std::fabs(v->get<double>()) > 1e6)
                return engine::Error(at + "." + key + ": a position in pixels is needed");
            *field = v->get<float>();
        }
        r.events.push_back(ev);
    }
    return r;
}

engine::Result<SessionRecord> SessionRecord::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return engine::Error(file.string() + ": cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.string());
}

std::string SessionRecord::ToJson() const {
    // One event a line: recordings are read and edited by people too.
    std::string out = engine::Format("{\"screen\":[{},{}],\"events\":[", width, height);
    for (std::size_t i = 0; i < events.size(); ++i) {
        const RecordedEvent& e = events[i];
        json one = {{"frame", e.frame},
                    {"type", TypeName(e.type)},
                    {"x", std::round(e.x * 10) / 10},
                    {"y", std::round(e.y * 10) / 10}};
        out += (i ? ",\n" : "\n") + one.dump();
    }
    out += "\n]}\n";
    return out;
}

engine::Result<void> SessionRecord::Save(const std::filesystem::path& file) const {
    const std::string text = ToJson();
    return engine::assets::WriteFileAtomically(
        file, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

GameSceneFrames::GameSceneFrames(engine::Engine& engine) : _engine(engine) {
    // A frame counts when the game scene was up as it began: the frame that switches to it belongs
    // to the boot.
    _startSystem = engine.AddSystem(engine::FramePhase::Messages, [this] { _countThisFrame = IsCounting(); });
    _system = engine.AddSystem(engine::FramePhase::Flush, [this] {
        if (_countThisFrame) ++_frames;
    });
}

GameSceneFrames::~GameSceneFrames() {
    _engine.RemoveSystem(_system);
    _engine.RemoveSystem(_startSystem);
}

bool GameSceneFrames::IsCounting() const {
    return _engine.ActiveScene().Name() == GAME_SCENE;
}

SessionRecorder::SessionRecorder(engine::Engine& engine, int screenWidth, int screenHeight)
    : _frames(engine) {
    _record.width = screenWidth;
    _record.height = screenHeight;
}

void SessionRecorder::Sample(engine::ui::PointerAction action, float screenX, float screenY) {
    if (!_frames.IsCounting() || action == engine::ui::PointerAction::Scroll) return;
    _record.events.push_back(
        {_frames.Frame(), action, screenX, static_cast<float>(_record.height) - screenY});
}

}  // namespace game::scenes
