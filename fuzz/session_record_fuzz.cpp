// Feeds arbitrary text to the reader of recorded sessions (`drawfix replay FILE.json`). It must
// answer with a recording or a reason naming the file, never crash, hang or allocate without bound;
// a recording it accepts stays within the limits a replay can run, and writing it out and reading
// it back gives the same recording.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/scenes/session_record.h"

namespace {

using game::scenes::SessionRecord;

const std::string kFile = "session.json";

bool Same(const SessionRecord& a, const SessionRecord& b) {
    if (a.width != b.width || a.height != b.height || a.events.size() != b.events.size() ||
        a.app.size() != b.app.size() || a.frames != b.frames || a.adsClosedByViewer != b.adsClosedByViewer ||
        a.start.has_value() != b.start.has_value() || a.device.has_value() != b.device.has_value())
        return false;
    for (std::size_t i = 0; i < a.events.size(); ++i) {
        const auto &x = a.events[i], &y = b.events[i];
        if (x.frame != y.frame || x.type != y.type || x.x != y.x || x.y != y.y || x.pointer != y.pointer)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::Result<SessionRecord> parsed = SessionRecord::Parse(text, kFile);
    if (!parsed) {
        if (parsed.error().rfind(kFile + ": ", 0) != 0) std::abort();  // the message names the file
        return 0;
    }
    const SessionRecord& r = *parsed;
    if (r.width < SessionRecord::MIN_SIDE || r.width > SessionRecord::MAX_SIDE ||
        r.height < SessionRecord::MIN_SIDE || r.height > SessionRecord::MAX_SIDE)
        std::abort();
    if (r.events.size() > SessionRecord::MAX_EVENTS) std::abort();
    std::uint64_t previous = 0;
    for (const auto& e : r.events) {
        if (e.frame < previous || e.frame > SessionRecord::MAX_FRAMES) std::abort();
        previous = e.frame;
    }
    if (r.frames && *r.frames > SessionRecord::MAX_FRAMES) std::abort();
    engine::Result<SessionRecord> again = SessionRecord::Parse(r.ToJson(), kFile);
    if (!again || !Same(r, *again)) std::abort();
    return 0;
}
