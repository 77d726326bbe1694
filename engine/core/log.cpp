// The log keeps its file open for the whole run and appends whole lines with one write each, so a
// killed process leaves at most the last line cut. Rotation keeps one older file, which bounds the
// folder at about twice the limit whatever a long session writes.
#include "engine/core/log.h"

#include "engine/core/format.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;  // downloads log from their worker thread
    int fd = -1;
    std::filesystem::path path;
    std::size_t maxBytes = 1 << 20;
    std::size_t written = 0;
    bool toStderr = true;
    LogLevel stderrMinimum = LogLevel::Info;
    LogCapture* capture = nullptr;
};

LogState& State() {
    static LogState state;
    return state;
}

const char* Tag(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "I ";
        case LogLevel::Warning:
            return "W ";
        case LogLevel::Error:
            return "E ";
    }
    return "? ";
}

void WriteAll(int fd, const std::string& s) {
    const char* p = s.data();
    std::size_t left = s.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n <= 0) return;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

void Rotate(LogState& st) {
    ::close(st.fd);
    std::error_code ec;
    std::filesystem::rename(st.path, st.path.string() + ".1", ec);
    st.fd = ::open(st.path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    st.written = 0;
}

}  // namespace

void Log::Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Log::Warn(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

void Log::Write(LogLevel level, std::string_view text) {
    LogState& st = State();
    std::lock_guard lock(st.mutex);
    // A line is capped: one huge text (a whole file pasted into a message) must not become a huge
    // log, nor push everything else out of the rotated one.
    std::string line;
    const std::size_t kept = text.size() > MAX_LINE_BYTES ? MAX_LINE_BYTES : text.size();
    line.reserve(kept + 48);
    line += Tag(level);
    line += text.substr(0, kept);
    if (kept < text.size()) line += Format(" … ({} bytes more left out)", text.size() - kept);
    line += '\n';
    if (st.toStderr && level >= st.stderrMinimum) WriteAll(2, line);
    if (st.fd >= 0) {
        if (st.written + line.size() > st.maxBytes) Rotate(st);
        if (st.fd >= 0) {
            WriteAll(st.fd, line);
            st.written += line.size();
        }
    }
    if (st.capture) st.capture->_lines.push_back({level, std::string(text)});
}

void Log::OpenFile(const std::filesystem::path& dir, std::size_t maxBytes) {
    LogState& st = State();
    std::lock_guard lock(st.mutex);
    if (st.fd >= 0) ::close(st.fd);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    st.path = dir / "drawfix.log";
    st.maxBytes = maxBytes;
    st.fd = ::open(st.path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    st.written = 0;
    if (st.fd >= 0) {
        const off_t end = ::lseek(st.fd, 0, SEEK_END);
        st.written = end > 0 ? static_cast<std::size_t>(end) : 0;
    } else {
        std::fprintf(stderr, "E log: cannot open %s\n", st.path.c_str());
    }
}

void Log::CloseFile() {
    LogState& st = State();
    std::lock_guard lock(st.mutex);
    if (st.fd >= 0) ::close(st.fd);
    st.fd = -1;
}

void Log::SetStderr(bool on) {
    std::lock_guard lock(State().mutex);
    State().toStderr = on;
}

void Log::SetStderrLevel(LogLevel minimum) {
    std::lock_guard lock(State().mutex);
    State().stderrMinimum = minimum;
}

LogCapture::LogCapture() {
    std::lock_guard lock(State().mutex);
    _previous = State().capture;
    State().capture = this;
}

LogCapture::~LogCapture() {
    std::lock_guard lock(State().mutex);
    State().capture = _previous;
}

bool LogCapture::Contains(std::string_view text) const {
    return Count(text) > 0;
}

std::size_t LogCapture::Count(std::string_view text) const {
    std::size_t n = 0;
    for (const LogLine& l : _lines)
        if (l.text.find(text) != std::string::npos) ++n;
    return n;
}

}  // namespace engine
