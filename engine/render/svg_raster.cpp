// The game's end of the SVG worker. One worker per process, started on demand from a fixed path
// (drawfix-svg in the executable's own folder) with an argument vector, never through a shell; a
// request that finds it gone (idle, or crashed on a document) starts a new one and asks once more.
#include "engine/render/svg_raster.h"

#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <vector>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/render/svg_protocol.h"

extern char** environ;

namespace engine::render::svg {

namespace {

constexpr const char* WORKER_NAME = "drawfix-svg";

struct Worker {
    std::mutex mutex;
    pid_t pid = -1;
    int fd = -1;
    std::string startError;
};

Worker& TheWorker() {
    static Worker worker;
    return worker;
}

std::filesystem::path WorkerPath() {
    char self[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return WORKER_NAME;
    self[n] = '\0';
    return std::filesystem::path(self).parent_path() / WORKER_NAME;
}

void Stop(Worker& w) {
    if (w.fd >= 0) ::close(w.fd);
    w.fd = -1;
    if (w.pid > 0) {
        int status = 0;
        while (::waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    w.pid = -1;
}

bool Start(Worker& w) {
    if (w.fd >= 0) return true;
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        w.startError = Format("no socket for the SVG worker: {}", std::strerror(errno));
        return false;
    }
    const std::string path = WorkerPath().string();
    // A cross build's tests run the worker through the same emulator as themselves.
#ifdef DRAWFIX_SVG_WORKER_EMULATOR
    const std::string emulator = DRAWFIX_SVG_WORKER_EMULATOR;
    char* argv[] = {const_cast<char*>(emulator.c_str()), const_cast<char*>(path.c_str()), nullptr};
#else
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
#endif
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 0);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    if (rc != 0) {
        ::close(ends[0]);
        w.startError = Format("cannot start the SVG worker '{}': {}", path, std::strerror(rc));
        return false;
    }
    w.pid = pid;
    w.fd = ends[0];
    return true;
}

bool SendAll(int fd, const void* from, std::size_t n) {
    const auto* p = static_cast<const char*>(from);
    while (n > 0) {
        const ssize_t put = ::send(fd, p, n, MSG_NOSIGNAL);  // a gone worker is an error, not SIGPIPE
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        p += put;
        n -= static_cast<std::size_t>(put);
    }
    return true;
}

bool ReceiveAll(int fd, void* into, std::size_t n) {
    auto* p = static_cast<char*>(into);
    while (n > 0) {
        const ssize_t got = ::recv(fd, p, n, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        p += got;
        n -= static_cast<std::size_t>(got);
    }
    return true;
}

// One request and its reply; `pixels` (width*height*4 bytes) receives a Render's raster. False
// when the worker cannot be reached or answers nothing sensible, with the reason in `error`.
bool Exchange(const Request& request, std::span<const std::byte> bytes, Reply& reply, std::string& text,
              unsigned char* pixels, std::size_t pixelBytes, std::string& error) {
    if (bytes.size() > MAX_DOCUMENT_BYTES) {
        error = Format("larger than {} bytes", MAX_DOCUMENT_BYTES);
        return false;
    }
    Worker& w = TheWorker();
    std::lock_guard lock(w.mutex);
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!Start(w)) {
            error = w.startError;
            return false;
        }
        if (SendAll(w.fd, &request, sizeof request) && SendAll(w.fd, bytes.data(), bytes.size()) &&
            ReceiveAll(w.fd, &reply, sizeof reply) && reply.errorBytes <= 65536) {
            text.resize(reply.errorBytes);
            if (ReceiveAll(w.fd, text.data(), text.size()) && ReceiveAll(w.fd, pixels, pixelBytes))
                return true;
        }
        // Gone between two requests (its idle spell ended) or gone on this one: the next worker
        // gets the request again, and a document that stops every worker is refused after that.
        Stop(w);
    }
    error = "the SVG worker stopped while reading it";
    return false;
}

}  // namespace

Measured Measure(std::uint64_t key, std::span<const std::byte> bytes) {
    Request request{.op = Op::Measure, .key = key, .bytes = bytes.size()};
    Reply reply;
    Measured out;
    if (!Exchange(request, bytes, reply, out.error, nullptr, 0, out.error)) return out;
    out.ok = reply.ok != 0;
    out.width = reply.width;
    out.height = reply.height;
    out.hasViewBox = reply.hasViewBox != 0;
    out.viewBoxWidth = reply.viewBoxWidth;
    out.viewBoxHeight = reply.viewBoxHeight;
    return out;
}

std::string Render(std::uint64_t key, std::span<const std::byte> bytes, double width, double height,
                   cairo_surface_t* surface) {
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    Request request{.op = Op::Render,
                    .width = w,
                    .height = h,
                    .key = key,
                    .bytes = bytes.size(),
                    .svgWidth = width,
                    .svgHeight = height};
    Reply reply;
    std::string text, error;
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const std::size_t rowBytes = static_cast<std::size_t>(w) * 4u;
    bool received = false;
    if (stride == static_cast<int>(rowBytes)) {
        received = Exchange(request, bytes, reply, text, data, rowBytes * static_cast<std::size_t>(h), error);
    } else {
        std::vector<unsigned char> rows(rowBytes * static_cast<std::size_t>(h));
        received = Exchange(request, bytes, reply, text, rows.data(), rows.size(), error);
        if (received) {
            for (int y = 0; y < h; ++y)
                std::memcpy(data + static_cast<std::size_t>(y) * stride, rows.data() + y * rowBytes,
                            rowBytes);
        }
    }
    cairo_surface_mark_dirty(surface);
    if (!received) return error;
    return reply.ok ? std::string() : (text.empty() ? std::string("unknown error") : text);
}

void StartWorker() {
    Worker& w = TheWorker();
    std::lock_guard lock(w.mutex);
    Start(w);
}

}  // namespace engine::render::svg
