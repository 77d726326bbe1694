// xdg-open is started with posix_spawnp and an argument vector, never through a shell, so nothing
// in an address (quotes, ';', '$(...)') is ever interpreted. An address can neither pose as an
// option: a scheme starts with a letter, so the argument never starts with '-'.
#include "engine/platform/url_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "engine/core/format.h"
#include "engine/core/log.h"

extern char** environ;

namespace engine::platform {

std::string UrlScheme(std::string_view url) {
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return {};
    if (!std::isalpha(static_cast<unsigned char>(url[0]))) return {};
    std::string scheme;
    for (char c : url.substr(0, colon)) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (!std::isalnum(u) && c != '+' && c != '-' && c != '.') return {};
        scheme += static_cast<char>(std::tolower(u));
    }
    return scheme;
}

Result<void> CheckUrlAllowed(std::string_view url, const std::vector<std::string>& schemes) {
    if (url.empty()) return Error("url: empty address");
    for (char c : url) {
        const unsigned char u = static_cast<unsigned char>(c);
        // Bytes from 0x80 up pass, so UTF-8 text is accepted. Refusing zero bytes also means the C
        // string handed to the program later cannot end early.
        if (u < 0x20 || u == 0x7f) return Error(Format("url: control character in '{}'", url));
    }
    const std::string scheme = UrlScheme(url);
    if (scheme.empty()) return Error(Format("url: '{}' has no scheme", url));
    // The comparison is exact and UrlScheme returns lower case, so an entry in schemes matches
    // only if it is written in lower case.
    if (std::find(schemes.begin(), schemes.end(), scheme) == schemes.end()) {
        return Error(Format("url: scheme '{}' is not allowed ('{}')", scheme, url));
    }
    return Ok();
}

DesktopUrlOpener::DesktopUrlOpener(UrlOpenerDef def) : _def(std::move(def)) {}

DesktopUrlOpener::~DesktopUrlOpener() {
    // Does not wait: a child still running at this point is left to run.
    ReapFinished();
}

void DesktopUrlOpener::ReapFinished() {
    std::erase_if(_children, [](int pid) {
        int status = 0;
        // WNOHANG makes waitpid return 0 for a child still running, which keeps it in the list for
        // the next call.
        return ::waitpid(pid, &status, WNOHANG) != 0;  // ended (pid) or not ours any more (-1)
    });
}

Result<void> DesktopUrlOpener::Open(std::string_view url) {
    // Collecting here, before each start, keeps ended children from piling up as zombies over a
    // long session.
    ReapFinished();
    if (auto allowed = CheckUrlAllowed(url, _def.schemes); !allowed) {
        Log::Warn(allowed.error());
        return allowed;
    }
    // posix_spawnp takes writable, zero-terminated strings, and a string_view promises neither, so
    // both arguments are local copies.
    std::string program = _def.program;
    std::string address(url);
    char* argv[] = {program.data(), address.data(), nullptr};
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    // posix_spawnp returns the error number itself, which is why rc and not errno goes to
    // strerror.
    if (rc != 0) {
        const std::string message = Format("url: cannot run '{}': {}", program, std::strerror(rc));
        Log::Warn(message);
        return Error(message);
    }
    _children.push_back(pid);
    // Success means the program was started; its exit status is never reported.
    return Ok();
}

Result<void> RecordingUrlOpener::Open(std::string_view url) {
    // A refused address is returned as an error without being recorded.
    if (auto allowed = CheckUrlAllowed(url, _schemes); !allowed) return allowed;
    _opened.emplace_back(url);
    return Ok();
}

}  // namespace engine::platform
