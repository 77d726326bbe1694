// Paths that come from data (content files, remote values, downloads) resolved against a root
// folder they may never leave: no absolute paths, no ".." climbing out, no symlink pointing away.
#pragma once

#include <filesystem>
#include <string_view>

#include "engine/core/result.h"

namespace engine::assets {

// Resolves `relative` (forward slashes, as data writes it) inside `root`. The answer is the
// canonical path with every existing symlink followed; it need not exist yet (a file about to be
// written). Refused, with a message naming the path: empty, absolute, NUL bytes, a ".." part, and
// anything whose resolved form lies outside the resolved root.
Result<std::filesystem::path> ResolveInsideRoot(const std::filesystem::path& root, std::string_view relative);
// The same with a root already resolved (ResolveInsideRoot's own first step, weakly_canonical), for
// a caller that resolves many paths inside one root.
Result<std::filesystem::path> ResolveInsideResolvedRoot(const std::filesystem::path& base,
                                                        std::string_view relative);

// True when `path` is `root` or lies below it, comparing whole components of two already
// normalised paths ("/a/bc" is not inside "/a/b").
bool IsInside(const std::filesystem::path& root, const std::filesystem::path& path);

}  // namespace engine::assets
