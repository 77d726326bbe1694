// The game's log: plain lines at information, warning and error level, to stderr and to
// logs/drawfix.log in the data folder (bounded, rotated to drawfix.log.1). Texts are the game's
// own and are never branched on; tests read them through LogCapture.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/format.h"

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    // Longer texts are cut to this in the file and on stderr, with a note of how much was left out.
    static constexpr std::size_t MAX_LINE_BYTES = 16 * 1024;

    static void Info(std::string_view text);
    static void Warn(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Also write to DIR/drawfix.log, rotated once it passes maxBytes (typically 1 MiB).
    static void OpenFile(const std::filesystem::path& dir, std::size_t maxBytes = 1 << 20);
    static void CloseFile();
    // stderr output on or off (tools that print JSON keep stderr for errors only).
    static void SetStderr(bool on);
    static void SetStderrLevel(LogLevel minimum);
};

// Collects every line written while it lives; for tests and tools that check what was logged.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return _lines; }
    // True when some line contains the text.
    bool Contains(std::string_view text) const;
    // Number of lines that contain the text.
    std::size_t Count(std::string_view text) const;
    void Clear() { _lines.clear(); }

private:
    friend class Log;
    std::vector<LogLine> _lines;
    LogCapture* _previous = nullptr;
};

}  // namespace engine
