/*
 * Captures, writes and reads sessions as JSON: pointer samples and app focus or pause changes,
 * stamped with a count of game scene frames. SessionRecorder takes its stamps from GameSceneFrames
 * and appends live input to a SessionRecord; ToJson and Save write such a record, and Load and
 * Parse read one back. Parse stops at the first bad field with an error that names the file and
 * the field, and in a record it returns the frame numbers never decrease within either list. The
 * engine must outlive a recorder, whose frame counter removes its systems from it on destruction.
 */
#include "game/scenes/session_record.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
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

// Everything but a press or a release is written as "move". Scroll has no word in the format, so
// SessionRecorder::Sample drops it before it can get here.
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

// The shortest text that reads back as the same float: a replay must push the very positions the
// window pushed, and people still read "540" or "812.5".
std::string FloatText(float v) {
    char text[32];
    const auto r = std::to_chars(text, text + sizeof text, v);
    // to_chars writes no terminating zero, so the length comes from the end pointer it returns.
    return std::string(text, r.ptr);
}

// The values ParseDevice can recognise. A reachability missing from this list could be written by
// ToJson but would be refused when read back.
const engine::platform::NetworkReachability REACHABILITIES[] = {
    engine::platform::NetworkReachability::NotReachable,
    engine::platform::NetworkReachability::ReachableViaCarrierDataNetwork,
    engine::platform::NetworkReachability::ReachableViaLocalAreaNetwork,
};

// The device is optional in a recording, but once present it needs all four fields; an empty text
// is accepted and unknown keys are ignored.
engine::Result<RecordedDevice> ParseDevice(const json& d, const std::string& at) {
    if (!d.is_object())
        return engine::Error(at + ": an object of model, os, language and reachability is needed");
    RecordedDevice device;
    for (auto [key, field] : {std::pair{"model", &device.model}, std::pair{"os", &device.os},
                              std::pair{"language", &device.language}}) {
        auto v = d.find(key);
        if (v == d.end() || !v->is_string()) return engine::Error(at + "." + key + ": a text is needed");
        *field = v->get<std::string>();
    }
    auto r = d.find("reachability");
    if (r == d.end() || !r->is_string()) return engine::Error(at + ".reachability: a text is needed");
    const std::string name = r->get<std::string>();
    bool known = false;
    for (auto candidate : REACHABILITIES) {
        // Compares with the same ToString that ToJson writes, so the names of both directions stay
        // in step.
        if (name == engine::platform::ToString(candidate)) {
            device.reachability = candidate;
            known = true;
        }
    }
    if (!known) return engine::Error(at + ".reachability: \"" + name + "\" is not a reachability we know");
    return device;
}

// A frame number of a recording: bounded, so that a hand-edited file cannot make a replay run for
// ever (a session of SessionRecord::MAX_FRAMES frames is over four hours of play).
bool IsFrameNumber(const json& v) {
    // A number written as 12.0 is parsed as floating point and refused, even though its value is
    // whole.
    return v.is_number_integer() && (v.is_number_unsigned() || v.get<std::int64_t>() >= 0) &&
           v.get<std::uint64_t>() <= SessionRecord::MAX_FRAMES;
}

engine::Result<std::vector<RecordedAppEvent>> ParseAppEvents(const json& list, const std::string& file) {
    if (!list.is_array()) return engine::Error(file + ": app: a list is needed");
    std::vector<RecordedAppEvent> out;
    std::uint64_t previous = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const json& e = list[i];
        const std::string at = engine::Format("{}: app[{}]", file, i);
        if (!e.is_object()) return engine::Error(at + ": not an object");
        auto frame = e.find("frame");
        if (frame == e.end() || !IsFrameNumber(*frame))
            return engine::Error(
                engine::Format("{}.frame: a frame number from 0 to {} is needed", at, SessionRecord::MAX_FRAMES));
        RecordedAppEvent ev;
        ev.frame = frame->get<std::uint64_t>();
        // Equal frames are allowed, since several changes can fall within one frame; 5, 5, 7
        // passes and 5, 4 is refused.
        if (ev.frame < previous) return engine::Error(at + ".frame: frames must not go back");
        previous = ev.frame;
        auto focused = e.find("focused");
        auto paused = e.find("paused");
        // The two "missing" tests are equal both when neither key is there and when both are, so
        // just one key gets through.
        if ((focused == e.end()) == (paused == e.end()))
            return engine::Error(at + ": one of \"focused\" or \"paused\" is needed");
        auto value = focused != e.end() ? focused : paused;
        if (!value->is_boolean())
            return engine::Error(at + (focused != e.end() ? ".focused" : ".paused") +
                                 ": true or false is needed");
        ev.kind = focused != e.end() ? RecordedAppEvent::Kind::Focus : RecordedAppEvent::Kind::Pause;
        ev.value = value->get<bool>();
        out.push_back(ev);
    }
    return out;
}

}  // namespace

// Copies the answers out as plain values, so the recording no longer depends on the live device;
// ToFixed turns them back into a device for the replay.
RecordedDevice RecordedDevice::Of(const engine::platform::DeviceInfo& device) {
    return {.model = device.DeviceModel(),
            .os = device.OperatingSystem(),
            .language = device.SystemLanguage(),
            .reachability = device.InternetReachability()};
}

engine::platform::FixedDeviceInfo RecordedDevice::ToFixed() const {
    engine::platform::FixedDeviceInfo fixed;
    fixed.model = model;
    fixed.os = os;
    fixed.language = language;
    fixed.reachability = reachability;
    return fixed;
}

engine::Result<SessionRecord> SessionRecord::Parse(std::string_view text, const std::string& file) {
    // The last argument switches exceptions off: malformed text yields a discarded value, which
    // the next line turns into an error.
    const json root = json::parse(text, nullptr, false);
    if (root.is_discarded()) return engine::Error(file + ": not valid JSON");
    if (!root.is_object()) return engine::Error(file + ": not an object");
    SessionRecord r;
    auto screen = root.find("screen");
    if (screen == root.end() || !screen->is_array() || screen->size() != 2 ||
        !(*screen)[0].is_number_integer() || !(*screen)[1].is_number_integer())
        return engine::Error(file + ": screen: [width, height] in pixels is needed");
    // Read wide, so that a size past 32 bits is refused rather than wrapped to a small one.
    const auto side = [](const json& v) {
        // Caps large values before they become signed. A width of 4294968376 would narrow to 1080
        // as a 32-bit int, but here it becomes 1000000 and meets the range check below. MAX_SIDE
        // therefore has to stay under 1000000.
        return v.is_number_unsigned() ? (v.get<std::uint64_t>() > 1'000'000 ? 1'000'000 : v.get<std::int64_t>())
                                      : v.get<std::int64_t>();
    };
    const std::int64_t w = side((*screen)[0]), h = side((*screen)[1]);
    if (w < MIN_SIDE || h < MIN_SIDE || w > MAX_SIDE || h > MAX_SIDE)
        return engine::Error(engine::Format("{}: screen: sizes from {} to {} pixels", file, MIN_SIDE, MAX_SIDE));
    r.width = static_cast<int>(w);
    r.height = static_cast<int>(h);
    auto events = root.find("events");
    if (events == root.end() || !events->is_array())
        return engine::Error(file + ": events: a list is needed");
    // Checked before the loop, so an oversized list is refused without reading its entries.
    if (events->size() > MAX_EVENTS)
        return engine::Error(engine::Format("{}: events: at most {} events", file, MAX_EVENTS));
    std::uint64_t previous = 0;
    for (std::size_t i = 0; i < events->size(); ++i) {
        const json& e = (*events)[i];
        const std::string at = engine::Format("{}: events[{}]", file, i);
        if (!e.is_object()) return engine::Error(at + ": not an object");
        auto frame = e.find("frame");
        if (frame == e.end() || !IsFrameNumber(*frame))
            return engine::Error(
                engine::Format("{}.frame: a frame number from 0 to {} is needed", at, SessionRecord::MAX_FRAMES));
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
            // The bound is tested on the double, before the narrowing: a value such as 1e300 does
            // not fit a float.
            if (v == e.end() || !v->is_number() || !std::isfinite(v->get<double>()) ||
                std::fabs(v->get<double>()) > 1e6)
                return engine::Error(at + "." + key + ": a position in pixels is needed");
            *field = v->get<float>();
        }
        // A missing pointer keeps the default of RecordedEvent. ToJson leaves out pointer 0, so
        // that default has to be 0 for a record to survive the round trip.
        if (auto pointer = e.find("pointer"); pointer != e.end()) {
            if (!pointer->is_number_integer() || pointer->get<std::int64_t>() < -1 ||
                pointer->get<std::int64_t>() > 0x7fffffff)
                return engine::Error(at + ".pointer: -1 (the mouse) or a finger's id from 0 is needed");
            ev.pointer = pointer->get<int>();
        }
        r.events.push_back(ev);
    }
    // From here on the keys are optional: a missing one leaves the record's default, while a
    // present one with a bad value fails the whole parse.
    if (auto start = root.find("start"); start != root.end()) {
        if (!start->is_string()) return engine::Error(file + ": start: \"YYYY-MM-DDTHH:MM:SS\" is needed");
        auto moment = engine::ParseLocalDateTime(start->get<std::string>());
        if (!moment.ok()) return engine::Error(file + ": start: " + moment.error());
        r.start = moment.value();
    }
    if (auto ads = root.find("adsClosedByViewer"); ads != root.end()) {
        if (!ads->is_boolean()) return engine::Error(file + ": adsClosedByViewer: true or false is needed");
        r.adsClosedByViewer = ads->get<bool>();
    }
    if (auto device = root.find("device"); device != root.end()) {
        auto parsed = ParseDevice(*device, file + ": device");
        if (!parsed.ok()) return engine::Error(parsed.error());
        r.device = std::move(parsed).value();
    }
    if (auto app = root.find("app"); app != root.end()) {
        auto parsed = ParseAppEvents(*app, file);
        if (!parsed.ok()) return engine::Error(parsed.error());
        r.app = std::move(parsed).value();
    }
    if (auto frames = root.find("frames"); frames != root.end()) {
        if (!IsFrameNumber(*frames))
            return engine::Error(
                engine::Format("{}: frames: a count of frames from 0 to {} is needed", file, MAX_FRAMES));
        r.frames = frames->get<std::uint64_t>();
        // The last entry of each list has its highest frame, because the order was checked above.
        // With the last pointer event at frame 119 and the last app event at 130, this is max(120,
        // 131) = 131, so "frames": 130 is refused and 131 passes.
        const std::uint64_t last = std::max(r.events.empty() ? 0 : r.events.back().frame + 1,
                                            r.app.empty() ? 0 : r.app.back().frame + 1);
        if (*r.frames < last)
            return engine::Error(engine::Format("{}: frames: {} ends before the last event (frame {})", file,
                                                *r.frames, last - 1));
    }
    return r;
}

// Reads the whole file into memory and uses its path as the prefix of Parse's messages. An empty
// file opens fine and then fails as invalid JSON.
engine::Result<SessionRecord> SessionRecord::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return engine::Error(file.string() + ": cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.string());
}

// Writes the values as they are, without Parse's range and order checks. Optional parts appear
// only when set, so a plain recording stays short.
std::string SessionRecord::ToJson() const {
    // One event a line: recordings are read and edited by people too.
    std::string out = engine::Format("{\"screen\":[{},{}]", width, height);
    if (start) out += ",\"start\":" + json(engine::FormatLocalDateTime(*start)).dump();
    if (adsClosedByViewer) out += ",\"adsClosedByViewer\":true";
    if (device) {
        // Goes through the JSON library because device texts may hold quotes or backslashes that
        // need escaping. Its dump throws if a text is not valid UTF-8.
        const json d = {{"model", device->model},
                        {"os", device->os},
                        {"language", device->language},
                        {"reachability", engine::platform::ToString(device->reachability)}};
        out += ",\n\"device\":" + d.dump();
    }
    if (!app.empty()) {
        out += ",\n\"app\":[";
        for (std::size_t i = 0; i < app.size(); ++i) {
            const RecordedAppEvent& a = app[i];
            out += engine::Format("{}{\"frame\":{},\"{}\":{}}", i ? "," : "", a.frame,
                                  a.kind == RecordedAppEvent::Kind::Focus ? "focused" : "paused",
                                  a.value ? "true" : "false");
        }
        out += "]";
    }
    if (frames) out += engine::Format(",\n\"frames\":{}", *frames);
    out += ",\"events\":[";
    for (std::size_t i = 0; i < events.size(); ++i) {
        const RecordedEvent& e = events[i];
        out += engine::Format("{}{\"frame\":{},\"type\":\"{}\",\"x\":{},\"y\":{}", i ? ",\n" : "\n", e.frame,
                              TypeName(e.type), FloatText(e.x), FloatText(e.y));
        // Pointer 0 is left implicit to keep lines short; the mouse, -1, is written out.
        out += e.pointer != 0 ? engine::Format(",\"pointer\":{}}", e.pointer) : std::string("}");
    }
    out += "\n]}\n";
    return out;
}

engine::Result<void> SessionRecord::Save(const std::filesystem::path& file) const {
    // The text needs a name of its own: the span below only points into it and must stay valid
    // during the write.
    const std::string text = ToJson();
    return engine::assets::WriteFileAtomically(
        file, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

GameSceneFrames::GameSceneFrames(engine::Engine& engine) : _engine(engine) {
    // A frame counts when the game scene was up as it began: the frame that switches to it belongs
    // to the boot.
    _startSystem = engine.AddSystem(engine::FramePhase::Messages, [this] { _countThisFrame = IsCounting(); });
    // The count rises at the end of a frame, so everything recorded during the first counted frame
    // is stamped 0. The choice made at the start holds for the whole frame: one that leaves the
    // game scene midway still counts.
    _system = engine.AddSystem(engine::FramePhase::Flush, [this] {
        if (_countThisFrame) ++_frames;
    });
}

// Both systems hold a pointer to this object, so they must be gone before it is.
GameSceneFrames::~GameSceneFrames() {
    _engine.RemoveSystem(_system);
    _engine.RemoveSystem(_startSystem);
}

bool GameSceneFrames::IsCounting() const {
    return _engine.ActiveScene().Name() == GAME_SCENE;
}

// Keeps the head's screen size, start, device and ad setting, and drops its events, app changes
// and frame count, so a record that was loaded earlier can serve as the head.
SessionRecorder::SessionRecorder(engine::Engine& engine, SessionRecord head)
    : _frames(engine), _record(std::move(head)) {
    _record.events.clear();
    _record.app.clear();
    _record.frames.reset();
}

void SessionRecorder::Sample(engine::ui::PointerAction action, int pointer, float screenX, float screenY,
                             int screenWidth, int screenHeight) {
    // Input outside the game scene is dropped, since the frame count stands still there and a
    // stamp would not tell when it happened.
    if (!_frames.IsCounting() || action == engine::ui::PointerAction::Scroll) return;
    if (screenWidth != _record.width || screenHeight != _record.height) {
        // The canvas keeps its portrait shape in the viewport, so one factor serves both axes.
        const float k = static_cast<float>(_record.width) / static_cast<float>(screenWidth);
        screenX *= k;
        screenY = screenY * static_cast<float>(_record.height) / static_cast<float>(screenHeight);
    }
    // Stores y measured from the opposite edge, in the recording's own pixels. For a 1080 by 1920
    // record and a 540 by 960 window, the point (270, 240) scales to (540, 480) and is stored as
    // (540, 1440).
    _record.events.push_back(
        {_frames.Frame(), action, screenX, static_cast<float>(_record.height) - screenY, pointer});
}

void SessionRecorder::App(RecordedAppEvent::Kind kind, bool value) {
    if (!_frames.IsCounting()) return;
    // Appending in call order is enough to keep the list sorted as ParseAppEvents demands, because
    // the frame count never goes down.
    _record.app.push_back({.frame = _frames.Frame(), .kind = kind, .value = value});
}

}  // namespace game::scenes
