// Downloads, in three layers:
//   1. Fetch: one transfer on the calling thread. libcurl for http and https, with the protocol
//      lists set for the first request and for every redirect, a redirect limit, connect and total
//      time-outs, and a write callback that stops the transfer the moment the body passes the cap
//      (libcurl's own size limit only sees a Content-Length the server chose to announce).
//      file:// addresses never reach libcurl: they are read from the streaming-assets folder,
//      through the same root check as every other path that comes from data. libcurl is opened
//      at the first http(s) transfer, not linked: it and its TLS, LDAP, Kerberos and SSH
//      libraries take over 5 MiB of resident memory and a share of every start, and most runs
//      fetch nothing from the network.
//   2. The workers: a small fixed pool that takes jobs from a queue. A cancelled or shutting-down
//      job is aborted from libcurl's progress callback.
//   3. The hand-off: finished jobs wait in a list until the main thread calls DeliverFinished,
//      so callbacks run where the rest of the game runs and nothing else crosses threads.
#include "engine/assets/downloader.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <fstream>
#include <optional>

#include "engine/assets/atomic_file.h"
#include "engine/assets/safe_path.h"
#include "engine/core/engine.h"
#include "engine/core/format.h"

namespace engine::assets {

// Carries a download as one shared Job from Start or StartToFile through _queued, _running and
// _finished to its callback. A worker moves the job along and fills in its result by calling
// Fetch, which can also be called directly, without a queue or a thread. The mutex guards the
// lists, and a job changes list under it, so Cancel and Pending see a consistent picture.
// Cancelling removes a queued job but only flags a later one, which is then dropped where it is
// next checked. With an engine attached, delivery happens in its Messages phase; otherwise someone
// has to call DeliverFinished.
struct Downloader::Job {
    DownloadId id = 0;
    std::string url;
    // Set by StartToFile only. When present, the worker writes the body there and the callback
    // receives empty bytes.
    std::optional<std::filesystem::path> destination;
    DownloadLimits limits;
    DownloadCallback done;
    // Atomic because libcurl's progress callback reads it on the worker without taking the mutex,
    // while Cancel sets it from another thread.
    std::atomic<bool> cancelled{false};
    // Empty until the worker has finished, and never filled for a job cancelled before that.
    // DeliverFinished may dereference it because a job enters _finished only after it is set.
    std::optional<Result<Downloaded>> result;
};

namespace {

// ---- 1. Fetch ------------------------------------------------------------------------------------

// The libcurl calls a transfer makes, looked up in the library under its fixed soname.
struct Curl {
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_perform) easy_perform = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    std::string error;  // why it could not be opened; empty when it was
};

constexpr const char* CURL_SONAME = "libcurl.so.4";

// Looks up one function and stores it with the type of the field it goes into. Only the first
// missing name is kept in the error, so later failures do not overwrite it.
template <typename F>
bool Bind(void* library, const char* name, F& into, std::string& error) {
    into = reinterpret_cast<F>(dlsym(library, name));
    if (!into && error.empty()) error = Format("{} has no {}", CURL_SONAME, name);
    return into != nullptr;
}

// Opened once, on the first transfer, and kept for the process: libcurl's global state and its
// TLS library do not survive being unloaded.
const Curl& LoadCurl() {
    // A function-local static is initialised once even when two workers arrive together: the
    // second waits for the first. A failure is kept as well, so after one failed load every later
    // http transfer reports the same error without trying again.
    static const Curl curl = [] {
        Curl c;
        void* library = dlopen(CURL_SONAME, RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            const char* why = dlerror();
            c.error =
                Format("cannot load {} (the libcurl4 package): {}", CURL_SONAME, why ? why : "not found");
            return c;
        }
        bool ok = Bind(library, "curl_global_init", c.global_init, c.error);
        // Bind stands to the left of && so that it runs even after an earlier lookup has failed.
        ok = Bind(library, "curl_easy_init", c.easy_init, c.error) && ok;
        ok = Bind(library, "curl_easy_cleanup", c.easy_cleanup, c.error) && ok;
        ok = Bind(library, "curl_easy_setopt", c.easy_setopt, c.error) && ok;
        ok = Bind(library, "curl_easy_perform", c.easy_perform, c.error) && ok;
        ok = Bind(library, "curl_easy_getinfo", c.easy_getinfo, c.error) && ok;
        ok = Bind(library, "curl_easy_strerror", c.easy_strerror, c.error) && ok;
        // The test of ok comes first because global_init is null when its own lookup failed.
        if (ok && c.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            c.error = Format("{} failed to start", CURL_SONAME);
            ok = false;
        }
        if (!ok) c.easy_init = nullptr;  // marks the library unusable
        return c;
    }();
    return curl;
}

std::string LowerScheme(std::string_view url) {
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos) return {};
    std::string scheme(url.substr(0, colon));
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme;
}

Error Fail(const std::string& url, std::string_view reason) {
    return Error(Format("download: '{}': {}", url, reason));
}

// Turns "a%20b" into "a b". A percent sign without two hex digits after it, as in "50%" or "%zz",
// is kept as it stands, so decoding never fails.
std::string PercentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Maps the address to a path relative to the streaming root, then lets ResolveInsideRoot make the
// final decision on that relative path. Decoding comes before normalising, so an encoded ".." is
// collapsed like a plain one: with the root /srv/assets, "/srv/assets/%2e%2e/x" becomes "/srv/x"
// and is refused.
Result<Downloaded> FetchStreamingAsset(const std::string& url, const DownloadLimits& limits,
                                       const DownloaderDef& def) {
    if (def.streamingRoot.empty()) return Fail(url, "file addresses are not allowed here");
    std::string pathText = PercentDecode(std::string_view(url).substr(std::string_view("file://").size()));
    // The system's file calls take C strings and would stop at the NUL, opening a different path
    // from the one checked.
    if (pathText.find('\0') != std::string::npos) return Fail(url, "NUL byte in the address");
    // "file:///" joined with an absolute folder gives several leading slashes; they mean one.
    const std::size_t firstChar = pathText.find_first_not_of('/');
    if (firstChar == std::string::npos || firstChar == 0) return Fail(url, "not an absolute file address");
    const std::filesystem::path asked =
        std::filesystem::path("/" + pathText.substr(firstChar)).lexically_normal();

    std::error_code ec;
    // The root in two spellings, as configured and with symlinks resolved, since an address may
    // have been built from either. An entry left empty by an error is skipped below.
    const std::filesystem::path bases[] = {
        std::filesystem::absolute(def.streamingRoot, ec).lexically_normal(),
        std::filesystem::weakly_canonical(def.streamingRoot, ec),
    };
    std::optional<std::filesystem::path> relative;
    for (const std::filesystem::path& base : bases) {
        if (!base.empty() && IsInside(base, asked)) {
            relative = asked.lexically_relative(base);
            break;
        }
    }
    // An empty or "." relative path is the root folder itself, not a file in it.
    if (!relative || relative->empty() || *relative == ".") {
        return Fail(url, "file addresses must point into the streaming-assets folder");
    }
    auto resolved = ResolveInsideRoot(def.streamingRoot, relative->generic_string());
    if (!resolved) return Fail(url, resolved.error());

    const std::uintmax_t size = std::filesystem::file_size(*resolved, ec);
    if (ec) return Fail(url, Format("cannot read the file: {}", ec.message()));
    // Checked before the buffer is allocated, so an oversized file costs no memory. A file of
    // exactly maxBytes is accepted.
    if (size > limits.maxBytes)
        return Fail(url, Format("larger than the limit of {} bytes", limits.maxBytes));
    std::ifstream in(*resolved, std::ios::binary);
    // Status 200 lets callers treat a local file like a successful http answer. The read below
    // must deliver the full size, so a file that shrinks in between is an error, while an empty
    // file succeeds with no bytes.
    Downloaded out{.url = url, .status = 200, .bytes = std::vector<std::uint8_t>(size)};
    if (!in.read(reinterpret_cast<char*>(out.bytes.data()), static_cast<std::streamsize>(size))) {
        return Fail(url, "cannot read the file");
    }
    return out;
}

// What the two libcurl callbacks share for one transfer. It owns nothing: both pointers refer to
// objects in FetchHttp or its caller that outlive the perform call.
struct Sink {
    std::vector<std::uint8_t>* bytes;
    std::size_t maxBytes;
    bool overCap = false;
    const std::function<bool()>* cancelled;
};

// Appends a chunk unless it would pass the cap. With maxBytes 10 and 8 bytes held, a chunk of 2
// fits exactly, while one of 3 sets overCap and none of it is stored. The flag later tells this
// stop from other write errors.
std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
    Sink& sink = *static_cast<Sink*>(user);
    const std::size_t n = size * count;
    if (sink.bytes->size() + n > sink.maxBytes) {
        sink.overCap = true;
        return 0;  // anything short of n makes libcurl stop with CURLE_WRITE_ERROR
    }
    sink.bytes->insert(sink.bytes->end(), data, data + n);
    return n;
}

// A non-zero return makes libcurl end the transfer with CURLE_ABORTED_BY_CALLBACK, reported as
// "cancelled". An empty function means the caller offers no way to cancel.
int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const Sink& sink = *static_cast<Sink*>(user);
    return (*sink.cancelled && (*sink.cancelled)()) ? 1 : 0;
}

Result<Downloaded> FetchHttp(const std::string& url, const DownloadLimits& limits, const DownloaderDef& def,
                             const std::function<bool()>& cancelled) {
    const Curl& lib = LoadCurl();
    if (!lib.easy_init) return Fail(url, lib.error);
    std::unique_ptr<CURL, void (*)(CURL*)> curl(lib.easy_init(), lib.easy_cleanup);
    if (!curl) return Fail(url, "libcurl could not start a transfer");

    Downloaded out{.url = url, .status = 0, .bytes = {}};
    Sink sink{.bytes = &out.bytes, .maxBytes = limits.maxBytes, .cancelled = &cancelled};
    char errorText[CURL_ERROR_SIZE] = {};
    CURL* h = curl.get();
    lib.easy_setopt(h, CURLOPT_URL, url.c_str());
    lib.easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    lib.easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    lib.easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    // easy_setopt is variadic, so nothing converts its arguments: a number must already have the
    // type libcurl reads for that option, here long, and curl_off_t for the size limit below.
    lib.easy_setopt(h, CURLOPT_MAXREDIRS, static_cast<long>(limits.maxRedirects));
    lib.easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
    lib.easy_setopt(h, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
    lib.easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    lib.easy_setopt(h, CURLOPT_NOSIGNAL, 1L);         // time-outs without SIGALRM: we are on a worker
    lib.easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");  // the cap applies to the decoded bytes
    lib.easy_setopt(h, CURLOPT_USERAGENT, def.userAgent.c_str());
    lib.easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
    lib.easy_setopt(h, CURLOPT_WRITEFUNCTION, WriteBody);
    lib.easy_setopt(h, CURLOPT_WRITEDATA, &sink);
    // libcurl leaves progress reporting off by default, and without this line Progress would never
    // be called and cancelling would not stop a transfer.
    lib.easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    lib.easy_setopt(h, CURLOPT_XFERINFOFUNCTION, Progress);
    lib.easy_setopt(h, CURLOPT_XFERINFODATA, &sink);

    const CURLcode code = lib.easy_perform(h);
    lib.easy_getinfo(h, CURLINFO_RESPONSE_CODE, &out.status);
    // libcurl does not fill the buffer for every error, so its general text for the code is the
    // fallback.
    const std::string detail = errorText[0] ? errorText : lib.easy_strerror(code);
    switch (code) {
        case CURLE_OK:
            break;
        case CURLE_WRITE_ERROR:
            // Only a stop made by WriteBody counts as over the limit; it then shares the message
            // for a size announced as too large.
            if (!sink.overCap) return Fail(url, detail);
            [[fallthrough]];
        case CURLE_FILESIZE_EXCEEDED:
            return Fail(url, Format("larger than the limit of {} bytes", limits.maxBytes));
        case CURLE_UNSUPPORTED_PROTOCOL:
            return Fail(url,
                        Format("only http and https addresses are allowed, redirects included ({})", detail));
        case CURLE_TOO_MANY_REDIRECTS:
            return Fail(url, Format("more than {} redirects", limits.maxRedirects));
        case CURLE_OPERATION_TIMEDOUT:
            return Fail(url, Format("timed out ({})", detail));
        case CURLE_ABORTED_BY_CALLBACK:
            return Fail(url, "cancelled");
        default:
            return Fail(url, detail);
    }
    // libcurl reports an HTTP error page as a successful transfer, so the status has to be checked
    // here. After redirects it is the status of the last response.
    if (out.status < 200 || out.status >= 300) return Fail(url, Format("HTTP status {}", out.status));
    return out;
}

}  // namespace

Result<Downloaded> Downloader::Fetch(const std::string& url, const DownloadLimits& limits,
                                     const DownloaderDef& def, const std::function<bool()>& cancelled) {
    if (url.empty()) return Fail(url, "empty address");
    const std::string scheme = LowerScheme(url);
    if (scheme == "file") return FetchStreamingAsset(url, limits, def);
    if (scheme != "http" && scheme != "https") return Fail(url, "only http and https addresses are allowed");
    return FetchHttp(url, limits, def, cancelled);
}

// ---- 2. Workers ----------------------------------------------------------------------------------

Downloader::Downloader(DownloaderDef def) : _def(std::move(def)) {
    // With no workers Enqueue would never start a thread, and queued jobs would wait forever.
    if (_def.workers < 1) _def.workers = 1;
}

// Detaches first so the engine no longer calls into this object, then stops the workers. _stopping
// is set under the mutex so that a worker about to wait cannot miss the notification. Running
// transfers are flagged to end early, but join still waits for them. Callbacks of jobs not yet
// delivered are not called.
Downloader::~Downloader() {
    Detach();
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
        for (auto& job : _running) job->cancelled = true;
    }
    _wake.notify_all();
    for (std::thread& t : _threads) t.join();
}

DownloadId Downloader::Start(std::string url, DownloadCallback done, DownloadLimits limits) {
    auto job = std::make_shared<Job>();
    job->url = std::move(url);
    job->done = std::move(done);
    job->limits = limits;
    return Enqueue(std::move(job));
}

DownloadId Downloader::StartToFile(std::string url, std::filesystem::path destination, DownloadCallback done,
                                   DownloadLimits limits) {
    auto job = std::make_shared<Job>();
    job->url = std::move(url);
    job->destination = std::move(destination);
    job->done = std::move(done);
    job->limits = limits;
    return Enqueue(std::move(job));
}

DownloadId Downloader::Enqueue(std::shared_ptr<Job> job) {
    std::lock_guard lock(_mutex);
    job->id = _nextId++;
    const DownloadId id = job->id;
    _queued.push_back(std::move(job));
    // Threads start on demand, when there are more unfinished jobs than threads. With two workers
    // allowed and one thread, a new job starts a second thread if the first is busy (1 < 1 + 1)
    // but not if it is idle (1 < 1 + 0). The new thread blocks on the mutex until this call
    // returns.
    if (_threads.size() < static_cast<std::size_t>(_def.workers) &&
        _threads.size() < _queued.size() + _running.size()) {
        _threads.emplace_back([this] { WorkerLoop(); });
    }
    _wake.notify_one();
    return id;
}

// An unknown or already delivered id does nothing. Running jobs stay listed until their worker
// lets go of them.
void Downloader::Cancel(DownloadId id) {
    std::lock_guard lock(_mutex);
    auto match = [id](const std::shared_ptr<Job>& j) { return j->id == id; };
    std::erase_if(_queued, match);
    for (auto& job : _running)
        if (job->id == id) job->cancelled = true;
    for (auto& job : _finished)
        if (job->id == id) job->cancelled = true;
    // DeliverFinished has swapped these jobs out of _finished, so a callback that cancels a later
    // job of the same batch can reach it only here.
    if (_delivering)
        for (auto& job : *_delivering)
            if (job->id == id) job->cancelled = true;
}

void Downloader::WorkerLoop() {
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_queued.empty(); });
            if (_stopping) return;
            job = std::move(_queued.front());
            _queued.pop_front();
            // The list and this worker share the job, so Cancel can flag it while Fetch runs
            // without the mutex.
            _running.push_back(job);
        }
        const std::function<bool()> cancelled = [&job] { return job->cancelled.load(); };
        Result<Downloaded> result = Fetch(job->url, job->limits, _def, cancelled);
        if (result && job->destination) {
            // Saving here keeps the disk sync off the main thread. A failed save replaces the
            // result, so the callback sees an error although the transfer itself succeeded.
            if (auto saved = WriteFileAtomically(*job->destination, result->bytes); !saved) {
                result = Fail(job->url, saved.error());
            } else {
                result->bytes.clear();
                // clear alone would keep the capacity, holding the body's memory until delivery.
                result->bytes.shrink_to_fit();
            }
        }
        // Leaving _running and entering _finished happen under one lock. Otherwise Cancel could
        // miss the job, and a lockstep frame could find nothing running and go on without its
        // result.
        std::lock_guard lock(_mutex);
        std::erase(_running, job);
        if (!job->cancelled) {
            job->result.emplace(std::move(result));
            _finished.push_back(std::move(job));
            if (_wakeEngine) _wakeEngine->Wake();
        }
        // Notified for cancelled jobs too, because a lockstep frame waits for _running to empty,
        // whatever the outcome.
        _settled.notify_all();
    }
}

// ---- 3. Hand-off ---------------------------------------------------------------------------------

std::size_t Downloader::DeliverFinished() {
    std::vector<std::shared_ptr<Job>> ready;
    {
        std::lock_guard lock(_mutex);
        if (_finished.empty()) return 0;
        ready.swap(_finished);
        _delivering = &ready;
    }
    std::size_t delivered = 0;
    for (auto& job : ready) {
        // Cancel() may have come from a callback earlier in this very loop.
        if (job->cancelled || !job->done) continue;
        job->done(std::move(*job->result));
        ++delivered;
    }
    std::lock_guard lock(_mutex);
    // Cleared under the mutex before ready goes out of scope, so Cancel never follows a pointer to
    // a dead list.
    _delivering = nullptr;
    return delivered;
}

// Detaches first, so attaching again moves the downloader instead of registering it twice.
// Lockstep is read once, here.
void Downloader::AttachTo(Engine& engine) {
    Detach();
    _engine = &engine;
    const bool lockstep = engine.IsLockstep();
    _systemId = engine.AddSystem(FramePhase::Messages, [this, lockstep] {
        // In lockstep the frame blocks until nothing is queued or running, so results arrive in
        // the same frame however slow the transfer is. Waiting releases the mutex for the workers,
        // and the block ends before DeliverFinished locks it again.
        if (lockstep) {
            std::unique_lock lock(_mutex);
            _settled.wait(lock, [this] { return _stopping || (_queued.empty() && _running.empty()); });
        }
        DeliverFinished();
    });
    // Transfers in progress do not keep the engine from resting, since the worker calls Wake when
    // one finishes. Only results waiting for delivery ask for a frame at once.
    _restCheckId = engine.AddRestCheck([this] {
        std::lock_guard lock(_mutex);
        return _finished.empty() ? REST_FOREVER : 0.0;
    });
    std::lock_guard lock(_mutex);
    _wakeEngine = &engine;
}

void Downloader::Detach() {
    if (_engine) {
        _engine->RemoveSystem(_systemId);
        _engine->RemoveSystem(_restCheckId);
    }
    {
        // Workers call Wake while holding the mutex, so once this block is done none of them can
        // still be using the engine.
        std::lock_guard lock(_mutex);
        _wakeEngine = nullptr;
    }
    _engine = nullptr;
    _systemId = 0;
    _restCheckId = 0;
}

// Counts jobs whose result is still to be handed over. Two queued, three running with one of them
// cancelled, and one finished give 2 + 2 + 1 = 5. Jobs already taken by DeliverFinished are not
// counted.
std::size_t Downloader::Pending() const {
    std::lock_guard lock(_mutex);
    std::size_t n = _queued.size();
    for (const auto& job : _running) n += job->cancelled ? 0 : 1;
    for (const auto& job : _finished) n += job->cancelled ? 0 : 1;
    return n;
}

}  // namespace engine::assets
