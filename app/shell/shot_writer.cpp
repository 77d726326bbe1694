/*
 * Compares the run's frame number with each shot in the list and saves every match, so several
 * shots may share a frame; a failed save sets a lasting flag and later shots are still tried.
 */
#include "app/shell/shot_writer.h"

#include <algorithm>
#include <cstdio>

#include "engine/render/render_system.h"

namespace app::shell {

bool SaveFrame(engine::render::RenderSystem& render, const std::filesystem::path& file) {
    // Detached (a replay, autoplay), nothing has drawn this frame yet.
    if (!render.IsAttached()) render.RenderNow();
    return render.GetRenderer().Capture().SavePng(file);
}

void ShotWriter::AtFrame(engine::render::RenderSystem& render, std::uint64_t frame) {
    for (const Shot& s : _shots)
        if (!s.atEnd && s.frame == frame) Write(render, s);
}

void ShotWriter::AtEnd(engine::render::RenderSystem& render) {
    for (const Shot& s : _shots)
        if (s.atEnd) Write(render, s);
}

// Once atEnd is cleared, AtFrame and LastFrame take these shots into account and AtEnd passes them
// over.
void ShotWriter::EndAt(std::uint64_t last) {
    for (Shot& s : _shots) {
        if (!s.atEnd) continue;
        s.frame = last;
        s.atEnd = false;
    }
}

// Shots at 5 and 90 plus one still at the end give 90.
std::uint64_t ShotWriter::LastFrame() const {
    std::uint64_t last = 0;
    for (const Shot& s : _shots)
        if (!s.atEnd) last = std::max(last, s.frame);
    return last;
}

void ShotWriter::Write(engine::render::RenderSystem& render, const Shot& shot) {
    if (SaveFrame(render, shot.file)) return;
    std::fprintf(stderr, "drawfix %s: cannot write the shot '%s'\n", _command.c_str(),
                 shot.file.string().c_str());
    _failed = true;
}

}  // namespace app::shell
