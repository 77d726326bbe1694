// The platform's local-notification service as the reminders see it: add one reminder (fire time,
// title, body, channel), clear all pending ones, list them. Installed as
// engine::Service<LocalNotificationService>; without one, reminders are only worked out and logged.
//   FileNotificationSchedule  the desktop stand-in: keeps the pending schedule in a JSON file of the
//                             data folder (notifications.json), which `drawfix notifications` lists.
//                             A phone build hands the same calls to the system's scheduler.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/result.h"
#include "engine/core/wall_clock.h"

namespace game::settings {

struct PendingNotification {
    engine::LocalDateTime fireTime;  // local wall-clock time
    std::int64_t fireEpochSeconds = 0;
    std::string title;
    std::string body;
    std::string channel = "regularly";
};

class LocalNotificationService {
public:
    virtual ~LocalNotificationService() = default;
    virtual void Add(PendingNotification notification) = 0;
    virtual void ClearAll() = 0;
    virtual const std::vector<PendingNotification>& Pending() const = 0;
};

class FileNotificationSchedule final : public LocalNotificationService {
public:
    // The schedule's file in a data folder.
    static std::filesystem::path PathIn(const std::filesystem::path& dataDir);
    // Starts from what the file holds; a missing file is an empty schedule, a broken one is
    // logged and replaced at the next change.
    explicit FileNotificationSchedule(std::filesystem::path file);

    void Add(PendingNotification notification) override;
    void ClearAll() override;
    const std::vector<PendingNotification>& Pending() const override { return _pending; }

    // Reads a schedule file; an error names a file that is no schedule at all, while an entry
    // that is wrong is left out with a warning naming the file and the entry.
    static engine::Result<std::vector<PendingNotification>> Read(const std::filesystem::path& file);

private:
    static engine::Result<PendingNotification> ReadEntry(const nlohmann::json& entry);
    void Save() const;
    std::filesystem::path _file;
    std::vector<PendingNotification> _pending;
};

}  // namespace game::settings
