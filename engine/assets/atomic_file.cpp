// The temporary name carries the process id and a counter, so two writers in one folder (a
// download finishing while the app saves something else) never share a temporary file.
#include "engine/assets/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#include "engine/core/format.h"

namespace engine::assets {
namespace {

std::string ErrnoText() {
    return std::strerror(errno);
}

class FdCloser {
public:
    explicit FdCloser(int fd) : _fd(fd) {}
    ~FdCloser() {
        if (_fd >= 0) ::close(_fd);
    }
    FdCloser(const FdCloser&) = delete;
    FdCloser& operator=(const FdCloser&) = delete;
    int Release() { return std::exchange(_fd, -1); }

private:
    int _fd;
};

std::atomic<unsigned> g_tempCounter{0};

}  // namespace

Result<void> WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    const std::filesystem::path temp =
        folder / Format(".{}.tmp.{}.{}", path.filename().string(), ::getpid(), g_tempCounter.fetch_add(1));

    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return Error(Format("file: cannot create '{}': {}", temp.string(), ErrnoText()));
    FdCloser closer(fd);
    auto fail = [&](const char* what) {
        const std::string reason = ErrnoText();
        ::unlink(temp.c_str());
        return Error(Format("file: cannot {} '{}': {}", what, path.string(), reason));
    };

    const std::uint8_t* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail("write");
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) return fail("sync");
    if (::close(closer.Release()) != 0) return fail("close");
    if (::rename(temp.c_str(), path.c_str()) != 0) return fail("rename into");

    // The rename lives in the folder's entry list; without this a power cut may undo it.
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return Ok();
}

}  // namespace engine::assets
