// Desktop analytics client: appends each event as one JSON line to DATA/analytics/<service>.jsonl:
// {"time":"2027-03-01T10:00:00","service":"umeng","event":"stage_start","params":{"stage_level":"1"}}.
// Each line reaches the file with a single append, so a killed process leaves whole lines only.
// Past MAX_BYTES the file moves to <service>.jsonl.1 (the one before is dropped) and a new one
// starts, as the log does: a desktop stand-in must not grow without bound over months of play.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/result.h"
#include "game/sdk/analytics_service.h"

namespace game::sdk::desktop {

class JsonlAnalyticsSink final : public AnalyticsService {
public:
    static constexpr std::size_t MAX_BYTES = 4 * 1024 * 1024;

    // now() gives the local time text written into each line ("YYYY-MM-DDTHH:MM:SS").
    JsonlAnalyticsSink(std::filesystem::path file, std::string service, std::function<std::string()> now,
                       std::size_t maxBytes = MAX_BYTES);
    ~JsonlAnalyticsSink() override;
    JsonlAnalyticsSink(const JsonlAnalyticsSink&) = delete;
    JsonlAnalyticsSink& operator=(const JsonlAnalyticsSink&) = delete;

    void Send(std::string_view event, const EventParams& params) override;

    const std::filesystem::path& File() const { return _file; }
    // The file of a service inside a data folder: DATA/analytics/<service>.jsonl.
    static std::filesystem::path FileIn(const std::filesystem::path& dataDir, std::string_view service);

private:
    std::filesystem::path _file;
    std::string _service;
    std::function<std::string()> _now;
    std::size_t _maxBytes;
    std::size_t _written = 0;
    int _fd = -1;
    bool _reportedFailure = false;

    void Open();
    void Rotate();
};

// One line read back from a sink's file.
struct AnalyticsLine {
    std::string time, service, event;
    EventParams params;
};

// Parses one line a sink wrote; anything else is an error saying what is wrong.
engine::Result<AnalyticsLine> ParseAnalyticsLine(std::string_view line);

// Counts per event name in one sink file. A line that does not parse (a hand edit, a line cut by a
// power loss) is skipped and reported through badLines with its 1-based number and the reason.
struct EventCounts {
    std::map<std::string, int> counts;
    std::vector<std::string> badLines;
};
engine::Result<EventCounts> CountEvents(const std::filesystem::path& file);

}  // namespace game::sdk::desktop
