// Feeds arbitrary data paths to the resolver against a scratch root that holds the traps a
// download or a content file could aim at: links out of the root, a dangling link, a link loop and
// a link that stays inside. Whatever it accepts must lie inside the root once every link is
// followed, and must not pass through a link that points nowhere.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/assets/safe_path.h"

namespace {

namespace fs = std::filesystem;

fs::path g_root;      // the root as callers write it
fs::path g_rootLink;  // a link to the root, as a data folder configured through a link would be
fs::path g_outside;   // a sibling folder the links point at

void RemoveScratch() {
    std::error_code ec;
    fs::remove_all(g_root.parent_path(), ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string scratch = (fs::temp_directory_path() / "drawfix-safe-path-XXXXXX").string();
    if (!mkdtemp(scratch.data())) std::abort();
    const fs::path base = scratch;
    g_root = base / "root";
    g_outside = base / "outside";
    g_rootLink = base / "root-link";
    fs::create_directories(g_root / "stages" / "deep");
    fs::create_directories(g_outside / "secret");
    fs::create_symlink(g_outside, g_root / "out");                   // a folder link leading away
    fs::create_symlink("/etc/passwd", g_root / "passwd");            // a file link leading away
    fs::create_symlink("../outside/secret", g_root / "stages/up");   // a relative link climbing out
    fs::create_symlink(g_outside / "missing", g_root / "dangling");  // would create its target outside
    fs::create_symlink("deep", g_root / "stages/inner");             // stays inside: fine to follow
    fs::create_symlink("loop", g_root / "loop");                     // never resolves
    fs::create_symlink(g_root, g_rootLink);
    std::atexit(RemoveScratch);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using engine::assets::IsInside;
    using engine::assets::ResolveInsideRoot;
    if (size == 0) return 0;
    // The first byte picks how the root is written: with or without a trailing '/', directly or
    // through a link to it.
    const fs::path& given = (data[0] & 2) ? g_rootLink : g_root;
    const fs::path root = (data[0] & 1) ? given / "" : given;
    const std::string_view relative(reinterpret_cast<const char*>(data + 1), size - 1);
    engine::Result<fs::path> resolved = ResolveInsideRoot(root, relative);
    if (!resolved) {
        if (resolved.error().empty()) std::abort();  // a refusal always says why
        return 0;
    }
    const fs::path canonicalRoot = fs::canonical(g_root);
    std::error_code ec;
    // Resolving the answer again changes nothing and stays inside: no link is left to follow.
    const fs::path again = fs::weakly_canonical(*resolved, ec);
    if (ec || again != *resolved || !IsInside(canonicalRoot, again)) std::abort();
    // No part of the answer below the root is a link, dangling or not.
    fs::path walked = canonicalRoot;
    const fs::path below = resolved->lexically_relative(canonicalRoot);
    if (below.empty()) std::abort();
    for (const fs::path& part : below) {
        if (part.empty() || part == ".") continue;
        if (part == "..") std::abort();
        walked /= part;
        if (fs::is_symlink(fs::symlink_status(walked, ec))) std::abort();
    }
    return 0;
}
