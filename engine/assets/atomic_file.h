// Writes a whole file so that a reader, or the next start after a crash or power cut, sees either
// the old content or the new one, never a half-written file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "engine/core/result.h"

namespace engine::assets {

// Writes `bytes` to a temporary file beside `path`, syncs it, renames it over `path` and syncs the
// folder. On failure the temporary file is removed and `path` is left as it was. About 0.4 ms for
// a small file on these machines, so keep it off the frame path for anything large.
Result<void> WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

}  // namespace engine::assets
