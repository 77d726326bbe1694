// Opens an address in the system's handler for it (browser, mail program, an installed app).
// Only schemes on the allow-list are opened; everything else is refused with a reason, so data
// that names an address (remote configuration, content) cannot start arbitrary handlers.
//   DesktopUrlOpener   runs `xdg-open ADDRESS` directly, the address as one argument, no shell.
//   RecordingUrlOpener keeps the addresses it was asked to open (tests, headless runs).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/result.h"

namespace engine::platform {

// The schemes opened by default; the game adds its app-link schemes to the list it passes in.
inline const std::vector<std::string> DEFAULT_URL_SCHEMES = {"http", "https", "mailto"};

// The scheme of an address, lower-cased ("HTTPS://x" gives "https"); empty when it has none.
std::string UrlScheme(std::string_view url);

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Hands the address to the handler. The result says whether it was handed over, not whether
    // the handler managed to show it.
    virtual Result<void> Open(std::string_view url) = 0;
};

struct UrlOpenerDef {
    std::vector<std::string> schemes = DEFAULT_URL_SCHEMES;  // lower case, without ':'
    std::string program = "xdg-open";                        // looked up on PATH
};

// Checks the address against the allow-list: a scheme as RFC 3986 writes it, on the list, and no
// control characters (a handler may read a line break as the start of a second argument).
Result<void> CheckUrlAllowed(std::string_view url, const std::vector<std::string>& schemes);

class DesktopUrlOpener final : public UrlOpener {
public:
    explicit DesktopUrlOpener(UrlOpenerDef def = {});
    // Waits for no handler: a browser may run for hours. Handlers that have ended are reaped at
    // the next Open and here.
    ~DesktopUrlOpener() override;
    Result<void> Open(std::string_view url) override;

private:
    void ReapFinished();
    UrlOpenerDef _def;
    std::vector<int> _children;
};

class RecordingUrlOpener final : public UrlOpener {
public:
    explicit RecordingUrlOpener(std::vector<std::string> schemes = DEFAULT_URL_SCHEMES)
        : _schemes(std::move(schemes)) {}
    Result<void> Open(std::string_view url) override;
    // The addresses that passed the allow-list, in order.
    const std::vector<std::string>& Opened() const { return _opened; }

private:
    std::vector<std::string> _schemes;
    std::vector<std::string> _opened;
};

}  // namespace engine::platform
