// Why one write per line: O_APPEND makes the kernel place each write() at the end of the file in
// one piece, and a process killed between two calls loses the later event, never half of one. The
// line is built in full before the call and the loop only repeats on a short write (which regular
// files give only when the disk is full).
#include "game/sdk/desktop/jsonl_analytics_sink.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/format.h"
#include "engine/core/log.h"

namespace game::sdk::desktop {

JsonlAnalyticsSink::JsonlAnalyticsSink(std::filesystem::path file, std::string service,
                                       std::function<std::string()> now, std::size_t maxBytes)
    : _file(std::move(file)), _service(std::move(service)), _now(std::move(now)), _maxBytes(maxBytes) {
    std::error_code ec;
    std::filesystem::create_directories(_file.parent_path(), ec);
    Open();
}

void JsonlAnalyticsSink::Open() {
    _fd = ::open(_file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (_fd < 0) {
        engine::Log::Error(engine::Format("analytics: cannot open '{}' for {} events; they are dropped",
                                          _file.string(), _service));
        return;
    }
    const off_t end = ::lseek(_fd, 0, SEEK_END);
    _written = end > 0 ? static_cast<std::size_t>(end) : 0;
}

void JsonlAnalyticsSink::Rotate() {
    ::close(_fd);
    std::error_code ec;
    std::filesystem::rename(_file, _file.string() + ".1", ec);
    Open();
}

JsonlAnalyticsSink::~JsonlAnalyticsSink() {
    if (_fd >= 0) ::close(_fd);
}

std::filesystem::path JsonlAnalyticsSink::FileIn(const std::filesystem::path& dataDir,
                                                 std::string_view service) {
    return dataDir / "analytics" / (std::string(service) + ".jsonl");
}

void JsonlAnalyticsSink::Send(std::string_view event, const EventParams& params) {
    if (_fd < 0) return;
    nlohmann::ordered_json line;
    line["time"] = _now ? _now() : std::string();
    line["service"] = _service;
    line["event"] = std::string(event);
    nlohmann::ordered_json p = nlohmann::ordered_json::object();
    for (const auto& [key, value] : params) p[key] = value;
    line["params"] = std::move(p);
    // Invalid UTF-8 from a caller is replaced rather than thrown on: an event is never worth a crash.
    std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    text += '\n';
    if (_written > 0 && _written + text.size() > _maxBytes) Rotate();
    if (_fd < 0) return;
    _written += text.size();
    const char* at = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(_fd, at, left);
        if (n <= 0) {
            if (!_reportedFailure)
                engine::Log::Error(engine::Format("analytics: writing '{}' failed; {} events are dropped",
                                                  _file.string(), _service));
            _reportedFailure = true;
            return;
        }
        at += n;
        left -= static_cast<std::size_t>(n);
    }
}

engine::Result<AnalyticsLine> ParseAnalyticsLine(std::string_view text) {
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return engine::Error("not a JSON object");
    AnalyticsLine line;
    for (const char* field : {"time", "service", "event"}) {
        auto it = j.find(field);
        if (it == j.end() || !it->is_string())
            return engine::Error(engine::Format("field '{}' is not a text", field));
    }
    line.time = j["time"].get<std::string>();
    line.service = j["service"].get<std::string>();
    line.event = j["event"].get<std::string>();
    if (auto it = j.find("params"); it != j.end()) {
        if (!it->is_object()) return engine::Error("field 'params' is not an object");
        for (const auto& [key, value] : it->items()) {
            if (!value.is_string()) return engine::Error(engine::Format("parameter '{}' is not a text", key));
            line.params.emplace_back(key, value.get<std::string>());
        }
    }
    return line;
}

engine::Result<EventCounts> CountEvents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return engine::Error(engine::Format("cannot read '{}'", file.string()));
    EventCounts result;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty()) continue;
        if (in.eof()) {
            // No newline after the last line: the write that made it never finished.
            result.badLines.push_back(engine::Format("{}:{}: unfinished last line", file.string(), number));
            break;
        }
        engine::Result<AnalyticsLine> parsed = ParseAnalyticsLine(line);
        if (!parsed) {
            result.badLines.push_back(engine::Format("{}:{}: {}", file.string(), number, parsed.error()));
            continue;
        }
        ++result.counts[parsed->event];
    }
    return result;
}

}  // namespace game::sdk::desktop
