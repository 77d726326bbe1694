// The stage catalogue as content data: one catalogue/NNN.json per stage (content/README.md has the
// format). Loading checks every entry where it enters: a bad entry (missing caption, empty range,
// missing picture, duplicate id ...) is reported with its file and field and left out, and the
// game plays with the rest. Coordinates are canvas units, origin lower left, y up.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/result.h"
#include "engine/ui/vector.h"

namespace engine::assets {
class Resources;
}

namespace game::stage {

struct Caption {
    std::string zh, en, ja;
};

struct RangeDefinition {
    float min = 0, max = 0;
};

struct NavigationDefinition {
    enum class Kind { Arrow, Finger };
    Kind kind = Kind::Arrow;
    engine::ui::Vec2 position;  // arrow: its centre; finger: the centre it circles
    float rotation = 0;         // arrow: degrees counter-clockwise from pointing right
    float radius = 0;           // finger: radius of the circle
};

struct StageDefinition {
    std::int32_t id = 0;
    std::string file;  // "catalogue/001.json", for messages
    Caption captionBefore, captionAfter;
    std::vector<engine::ui::Vec2> answerArea;  // polygon, at least 3 points
    std::vector<engine::ui::Vec2> answerLine;  // may be empty
    RangeDefinition distanceRange, widthRange, heightRange;
    std::optional<NavigationDefinition> navigation;
};

struct StageCatalogue {
    std::vector<StageDefinition> stages;  // valid entries, ascending id
    std::vector<std::string> errors;      // one line per skipped entry: "catalogue/007.json: field: why"
};

// Parses one entry; `file` names it in messages. Pictures are not checked here.
engine::Result<StageDefinition> ParseStageDefinition(std::string_view jsonText, const std::string& file);

// Reads every catalogue/*.json under the content root. Entries whose pictures (stages/NNN and
// stages/NNN_ok) `resources` cannot find are skipped too. An error only when no entry is usable.
engine::Result<StageCatalogue> LoadStageCatalogue(const std::filesystem::path& contentRoot,
                                                  engine::assets::Resources& resources);

// The default content folder: $DRAWFIX_CONTENT_DIR, else the source tree's content/ .
std::filesystem::path DefaultContentDir();

}  // namespace game::stage
