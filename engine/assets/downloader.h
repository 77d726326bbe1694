// Fetches addresses on worker threads and hands each result back to the main thread, where the
// frame loop delivers it (DeliverFinished) before pointer input. Only http and https leave the
// machine, redirects included; a file:// address is read from the streaming-assets folder and
// nowhere else. A download's bytes are capped while they arrive, not only by what a server announces.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/result.h"

namespace engine {
class Engine;
}

namespace engine::assets {

struct DownloadLimits {
    std::size_t maxBytes = 16u << 20;  // bytes kept at most; a promo GIF is typically under 2 MiB
    long connectTimeoutMs = 10'000;    // until the connection stands
    long totalTimeoutMs = 60'000;      // the whole transfer, redirects included
    int maxRedirects = 3;
};

struct Downloaded {
    std::string url;                  // as asked
    long status = 0;                  // the last HTTP status; 200 for a streaming-assets file
    std::vector<std::uint8_t> bytes;  // the body (empty for a download saved to a file)
};

using DownloadCallback = std::function<void(Result<Downloaded>)>;
using DownloadId = std::uint64_t;  // 0 is never a download

struct DownloaderDef {
    std::filesystem::path streamingRoot;  // where file:// addresses may point; empty: refuse them
    std::string userAgent = "DrawFix";
    int workers = 2;  // downloads that run at the same time
};

class Downloader {
public:
    explicit Downloader(DownloaderDef def = {});
    // Stops the workers; downloads still running are aborted and their callbacks never run.
    ~Downloader();
    Downloader(const Downloader&) = delete;
    Downloader& operator=(const Downloader&) = delete;

    // Starts fetching url; `done` runs on the main thread, inside a later DeliverFinished().
    DownloadId Start(std::string url, DownloadCallback done, DownloadLimits limits = {});
    // Fetches url and saves the body at `destination` (temporary name, synced, renamed, all on the
    // worker), so the file is either the whole download or what was there before.
    DownloadId StartToFile(std::string url, std::filesystem::path destination, DownloadCallback done,
                           DownloadLimits limits = {});
    // The callback of a cancelled download never runs; a transfer under way is aborted.
    void Cancel(DownloadId id);

    // Runs the callbacks of finished downloads, on the calling thread (the main thread, once a
    // frame). Returns how many ran.
    std::size_t DeliverFinished();
    // Delivers at the start of each of `engine`'s frames (its message phase) until Detach or the
    // downloader's end; detach before the engine goes if the downloader outlives it. A lockstep
    // engine's frame first waits for every download started before it, so each lands in the frame
    // after the one that started it, however long the transfer took. A finished download wakes
    // the engine's loop (Engine::Wake) if it rests.
    void AttachTo(Engine& engine);
    void Detach();
    // Downloads started and not yet delivered or cancelled.
    std::size_t Pending() const;

    // The same fetch, on the calling thread: for tools and for the workers themselves.
    static Result<Downloaded> Fetch(const std::string& url, const DownloadLimits& limits,
                                    const DownloaderDef& def, const std::function<bool()>& cancelled = {});

private:
    struct Job;
    void WorkerLoop();
    DownloadId Enqueue(std::shared_ptr<Job> job);

    DownloaderDef _def;
    Engine* _engine = nullptr;
    std::uint64_t _systemId = 0, _restCheckId = 0;
    Engine* _wakeEngine = nullptr;  // the attached engine, as the workers see it (under _mutex)
    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _settled;  // a job left the running list
    std::deque<std::shared_ptr<Job>> _queued;
    std::vector<std::shared_ptr<Job>> _running;
    std::vector<std::shared_ptr<Job>> _finished;
    std::vector<std::shared_ptr<Job>>* _delivering = nullptr;  // the batch DeliverFinished is running
    std::vector<std::thread> _threads;
    DownloadId _nextId = 1;
    bool _stopping = false;
};

}  // namespace engine::assets
