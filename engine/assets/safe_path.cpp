// Two checks, because either alone is not enough: the lexical one refuses ".." before anything
// touches the disk (so "a/../../x" cannot be argued about), and the canonical one catches a
// symlink inside the root that points elsewhere. A path that does not exist yet is resolved as far
// as it exists, which is what weakly_canonical does.
#include "engine/assets/safe_path.h"

#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <system_error>

#include "engine/core/format.h"

namespace engine::assets {

bool IsInside(const std::filesystem::path& root, const std::filesystem::path& path) {
    auto r = root.begin();
    auto p = path.begin();
    for (; r != root.end(); ++r, ++p) {
        if (r->empty() && std::next(r) == root.end()) return true;  // root written with a trailing '/'
        if (p == path.end() || *r != *p) return false;
    }
    return true;
}

namespace {

Result<void> CheckLexically(std::string_view relative) {
    if (relative.empty()) return Error("path: empty path");
    if (relative.find('\0') != std::string_view::npos) return Error("path: NUL byte in path");
    if (relative.front() == '/')
        return Error(Format("path: '{}' is absolute; data paths are relative", relative));
    std::size_t start = 0;
    while (start <= relative.size()) {
        std::size_t end = relative.find('/', start);
        if (end == std::string_view::npos) end = relative.size();
        if (relative.substr(start, end - start) == "..") {
            return Error(Format("path: '{}' climbs out with '..'", relative));
        }
        start = end + 1;
    }
    return Ok();
}

// The common case in a few lstat calls: plain parts under a resolved base, no link among them.
// The answer is then what the full resolution gives; anything else (a link, ".", "//", a file
// where a folder should be) is left to it. A content load tries several names for each picture,
// and the full resolution of each took some thirty system calls.
std::optional<std::filesystem::path> ResolvePlainParts(const std::filesystem::path& base,
                                                       std::string_view relative) {
    std::filesystem::path full = base;
    bool exists = true;
    std::size_t start = 0;
    while (start <= relative.size()) {
        std::size_t end = relative.find('/', start);
        if (end == std::string_view::npos) end = relative.size();
        const std::string_view part = relative.substr(start, end - start);
        const bool last = end == relative.size();
        if (part.empty() || part == ".") return std::nullopt;
        full /= part;
        start = end + 1;
        if (!exists) continue;  // nothing below a missing folder can be a link
        struct stat st {};
        if (::lstat(full.c_str(), &st) != 0) {
            if (errno != ENOENT) return std::nullopt;
            exists = false;
            continue;
        }
        if (S_ISLNK(st.st_mode) || (!last && !S_ISDIR(st.st_mode))) return std::nullopt;
    }
    return full;
}

}  // namespace

Result<std::filesystem::path> ResolveInsideRoot(const std::filesystem::path& root,
                                                std::string_view relative) {
    if (auto lexical = CheckLexically(relative); !lexical) return Error(lexical.error());
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::weakly_canonical(root, ec);
    if (ec) return Error(Format("path: root '{}' cannot be resolved: {}", root.string(), ec.message()));
    return ResolveInsideResolvedRoot(base, relative);
}

Result<std::filesystem::path> ResolveInsideResolvedRoot(const std::filesystem::path& base,
                                                        std::string_view relative) {
    if (auto lexical = CheckLexically(relative); !lexical) return Error(lexical.error());
    if (auto plain = ResolvePlainParts(base, relative)) return *plain;
    std::error_code ec;
    const std::filesystem::path full =
        std::filesystem::weakly_canonical(base / std::filesystem::path(relative), ec);
    if (ec) return Error(Format("path: '{}' cannot be resolved: {}", relative, ec.message()));
    if (!IsInside(base, full)) {
        return Error(Format("path: '{}' leads outside '{}'", relative, base.string()));
    }
    // weakly_canonical follows every link that resolves; one still standing in the path is dangling,
    // and writing through it would create its target wherever that is.
    std::filesystem::path walked;
    for (const std::filesystem::path& part : full) {
        walked /= part;
        if (std::filesystem::is_symlink(std::filesystem::symlink_status(walked, ec))) {
            return Error(Format("path: '{}' goes through a dangling link", relative));
        }
    }
    return full;
}

}  // namespace engine::assets
