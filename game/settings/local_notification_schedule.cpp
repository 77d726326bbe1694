// The file is rewritten whole at every change (at most eight writes when the app loses focus, off
// the frame path). Fire times are kept both as local text, which is what a player reads, and as
// seconds since the epoch, which is what a scheduler fires on across daylight-saving changes.
#include "game/settings/local_notification_schedule.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#include "engine/assets/atomic_file.h"
#include "engine/core/format.h"
#include "engine/core/log.h"

namespace game::settings {

std::filesystem::path FileNotificationSchedule::PathIn(const std::filesystem::path& dataDir) {
    return dataDir / "notifications.json";
}

FileNotificationSchedule::FileNotificationSchedule(std::filesystem::path file) : _file(std::move(file)) {
    std::error_code ec;
    if (!std::filesystem::exists(_file, ec)) return;
    auto read = Read(_file);
    if (read.ok()) {
        _pending = std::move(read).value();
    } else {
        engine::Log::Warn("notifications: " + read.error() + "; starting with an empty schedule");
    }
}

engine::Result<std::vector<PendingNotification>> FileNotificationSchedule::Read(
    const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return engine::Error(engine::Format("{}: cannot be read", file.string()));
    std::stringstream text;
    text << in.rdbuf();
    const nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("pending") || !doc["pending"].is_array())
        return engine::Error(
            engine::Format("{}: not a schedule (an object with a \"pending\" list)", file.string()));
    std::vector<PendingNotification> out;
    std::size_t i = 0;
    // One bad reminder costs only itself: the rest of the schedule still fires.
    for (const nlohmann::json& entry : doc["pending"]) {
        const std::string where = engine::Format("{}: pending[{}]", file.string(), i++);
        auto read = ReadEntry(entry);
        if (read.ok())
            out.push_back(std::move(read).value());
        else
            engine::Log::Warn("notifications: " + where + read.error() + "; left it out");
    }
    return out;
}

engine::Result<PendingNotification> FileNotificationSchedule::ReadEntry(const nlohmann::json& entry) {
    if (!entry.is_object()) return engine::Error(" is not an object");
    PendingNotification n;
    const auto text = [&](const char* key, std::string& into) -> bool {
        auto it = entry.find(key);
        if (it == entry.end() || !it->is_string()) return false;
        into = it->get<std::string>();
        return true;
    };
    std::string fire;
    if (!text("fireTime", fire)) return engine::Error(": \"fireTime\" is missing or not text");
    auto parsed = engine::ParseLocalDateTime(fire);
    if (!parsed.ok()) return engine::Error(": \"fireTime\": " + parsed.error());
    n.fireTime = parsed.value();
    auto epoch = entry.find("fireEpochSeconds");
    if (epoch == entry.end() || !epoch->is_number_integer())
        return engine::Error(": \"fireEpochSeconds\" is missing or not an integer");
    n.fireEpochSeconds = epoch->get<std::int64_t>();
    if (!text("title", n.title) || !text("body", n.body))
        return engine::Error(": \"title\" and \"body\" must be text");
    text("channel", n.channel);
    return n;
}

void FileNotificationSchedule::Add(PendingNotification notification) {
    // The schedule's times are four-digit years, as the reader takes them; a clock set to the last
    // days of 9999 must not write a reminder that makes the file unreadable.
    if (notification.fireTime.year > 9999) {
        engine::Log::Warn(engine::Format("notifications: a reminder for the year {} is past what the schedule "
                                         "keeps; left it out",
                                         notification.fireTime.year));
        return;
    }
    _pending.push_back(std::move(notification));
    Save();
}

void FileNotificationSchedule::ClearAll() {
    _pending.clear();
    Save();
}

void FileNotificationSchedule::Save() const {
    nlohmann::json list = nlohmann::json::array();
    for (const PendingNotification& n : _pending) {
        list.push_back({{"fireTime", engine::FormatLocalDateTime(n.fireTime)},
                        {"fireEpochSeconds", n.fireEpochSeconds},
                        {"title", n.title},
                        {"body", n.body},
                        {"channel", n.channel}});
    }
    const std::string text = nlohmann::json{{"pending", list}}.dump(2) + "\n";
    std::error_code ec;
    std::filesystem::create_directories(_file.parent_path(), ec);
    auto written = engine::assets::WriteFileAtomically(
        _file, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    if (!written.ok()) engine::Log::Error("notifications: " + written.error());
}

}  // namespace game::settings
