// Feeds arbitrary text to the stage catalogue's entry reader. It must answer with a stage or a
// reason naming the file, never crash or hang; and a stage it accepts must be playable as the
// catalogue promises: a real polygon, ranges that are not empty, finite coordinates throughout.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "game/stage/stage_catalogue.h"

namespace {

using game::stage::RangeDefinition;
using game::stage::StageDefinition;

const std::string kFile = "catalogue/042.json";

bool Finite(engine::ui::Vec2 p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

bool AllFinite(const std::vector<engine::ui::Vec2>& points) {
    for (engine::ui::Vec2 p : points)
        if (!Finite(p)) return false;
    return true;
}

bool Usable(const RangeDefinition& r) {
    return std::isfinite(r.min) && std::isfinite(r.max) && r.min <= r.max && r.max > 0;
}

bool Blank(const std::string& s) {
    return s.find_first_not_of(" \t\r\n") == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::Result<StageDefinition> parsed = game::stage::ParseStageDefinition(text, kFile);
    if (!parsed) {
        if (parsed.error().rfind(kFile + ": ", 0) != 0) std::abort();  // the log line names the file
        return 0;
    }
    const StageDefinition& s = *parsed;
    if (s.file != kFile || s.id < 0 || s.id > 99999) std::abort();
    for (const auto* c : {&s.captionBefore, &s.captionAfter})
        if (Blank(c->zh) || Blank(c->en) || Blank(c->ja)) std::abort();
    if (s.answerArea.size() < 3 || s.answerLine.size() == 1) std::abort();
    if (!AllFinite(s.answerArea) || !AllFinite(s.answerLine)) std::abort();
    if (!Usable(s.distanceRange) || !Usable(s.widthRange) || !Usable(s.heightRange)) std::abort();
    if (s.navigation) {
        const auto& n = *s.navigation;
        if (!Finite(n.position) || !std::isfinite(n.rotation) || !std::isfinite(n.radius) || n.radius < 0)
            std::abort();
    }
    return 0;
}
