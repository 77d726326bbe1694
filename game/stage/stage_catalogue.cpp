// Catalogue loading. Each field is checked as it is read and the first fault of an entry names the
// file and the JSON field ("catalogue/007.json: captions.before.zh: missing"); the entry is then
// skipped as a whole, since a stage with half its data would be unplayable or unfair.
#include "game/stage/stage_catalogue.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <future>
#include <map>
#include <optional>
#include <thread>
#include <sstream>

#include "engine/assets/resources.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "game/stage/path_generator.h"

namespace game::stage {

namespace {

using nlohmann::json;

// Thrown by the readers below and caught in ParseStageDefinition, which puts the file name in
// front. It should not travel beyond that function.
struct Fault {
    std::string field, why;
};

float Number(const json& j, const std::string& field) {
    if (!j.is_number()) throw Fault{field, "not a number"};
    const double v = j.get<double>();
    // Checked as the float it is kept in: 1e39 is finite only as a double.
    if (!std::isfinite(v) || !std::isfinite(static_cast<float>(v))) throw Fault{field, "not a finite number"};
    return static_cast<float>(v);
}

// The field is the path of the parent, not of the key, and is empty at the root. So
// "captions.before" with the key "zh" reports "captions.before.zh", and the root with "id" reports
// plain "id". The returned reference points into the parent, which has to outlive it.
const json& Member(const json& j, const std::string& key, const std::string& field) {
    if (!j.is_object()) throw Fault{field, "not an object"};
    auto it = j.find(key);
    if (it == j.end()) throw Fault{field.empty() ? key : field + "." + key, "missing"};
    return *it;
}

// Text made up of blanks alone counts as empty. Other text is returned as written, with any blanks
// at its ends.
std::string Text(const json& parent, const std::string& key, const std::string& field) {
    const json& j = Member(parent, key, field);
    const std::string at = field + "." + key;
    if (!j.is_string()) throw Fault{at, "not a text"};
    std::string s = j.get<std::string>();
    if (s.find_first_not_of(" \t\r\n") == std::string::npos) throw Fault{at, "empty"};
    return s;
}

// All three languages are required. They are read in the order of the braces, so a missing zh is
// reported before a missing en.
Caption ReadCaption(const json& captions, const std::string& which) {
    const json& c = Member(captions, which, "captions");
    const std::string field = "captions." + which;
    return Caption{Text(c, "zh", field), Text(c, "en", field), Text(c, "ja", field)};
}

// Exactly two numbers are accepted. The index goes into the path, so a fault can read
// "answerArea[3][1]: not a number".
engine::ui::Vec2 Point(const json& j, const std::string& field) {
    if (!j.is_array() || j.size() != 2) throw Fault{field, "not a point [x, y]"};
    return {Number(j[0], field + "[0]"), Number(j[1], field + "[1]")};
}

// Sets no minimum, so an empty list is returned as such; each caller applies its own limit.
std::vector<engine::ui::Vec2> Points(const json& j, const std::string& field) {
    if (!j.is_array()) throw Fault{field, "not a list of points"};
    std::vector<engine::ui::Vec2> out;
    for (std::size_t i = 0; i < j.size(); ++i) out.push_back(Point(j[i], engine::Format("{}[{}]", field, i)));
    return out;
}

// Equal ends are allowed, and so is a negative min. A range from -5 to 0 is refused because its
// max is not above 0.
RangeDefinition Range(const json& root, const std::string& key) {
    const json& r = Member(root, key, "");
    RangeDefinition out{Number(Member(r, "min", key), key + ".min"),
                        Number(Member(r, "max", key), key + ".max")};
    if (out.min > out.max)
        throw Fault{key, engine::Format("empty (min {} is above max {})", out.min, out.max)};
    if (out.max <= 0) throw Fault{key + ".max", "must be above 0"};
    return out;
}

StageDefinition Parse(const json& root, const std::string& file) {
    if (!root.is_object()) throw Fault{"(root)", "not an object"};
    StageDefinition s;
    s.file = file;
    const json& id = Member(root, "id", "");
    // Checked in 64 bits before the value is narrowed, so a huge id cannot wrap into the valid
    // range. A 7.0 is refused too, since the parser keeps it as a floating-point number.
    if (!id.is_number_integer() || id.get<std::int64_t>() < 0 || id.get<std::int64_t>() > 99999)
        throw Fault{"id", "not an integer from 0 to 99999"};
    s.id = static_cast<std::int32_t>(id.get<std::int64_t>());
    const json& captions = Member(root, "captions", "");
    s.captionBefore = ReadCaption(captions, "before");
    s.captionAfter = ReadCaption(captions, "after");
    s.answerArea = Points(Member(root, "answerArea", ""), "answerArea");
    // Fewer than three points enclose no area.
    if (s.answerArea.size() < 3) throw Fault{"answerArea", "needs at least 3 points"};
    // The line is optional: absent, null or an empty list all leave it empty. A single point is
    // refused, as it draws no line.
    if (auto it = root.find("answerLine"); it != root.end() && !it->is_null()) {
        s.answerLine = Points(*it, "answerLine");
        if (s.answerLine.size() == 1) throw Fault{"answerLine", "needs at least 2 points"};
    }
    s.distanceRange = Range(root, "distanceRange");
    s.widthRange = Range(root, "widthRange");
    s.heightRange = Range(root, "heightRange");
    if (auto it = root.find("navigation"); it != root.end() && !it->is_null()) {
        const json& nav = *it;
        NavigationDefinition n;
        const json& k = Member(nav, "kind", "navigation");
        if (k == "arrow") {
            n.kind = NavigationDefinition::Kind::Arrow;
            n.position = Point(Member(nav, "position", "navigation"), "navigation.position");
            // Rotation is the one optional field of an arrow; without it the definition's default
            // stays.
            if (auto r = nav.find("rotation"); r != nav.end()) n.rotation = Number(*r, "navigation.rotation");
        } else if (k == "finger") {
            n.kind = NavigationDefinition::Kind::Finger;
            // The finger's centre goes into the same position field that the arrow uses, so kind
            // tells how to read it.
            n.position = Point(Member(nav, "center", "navigation"), "navigation.center");
            n.radius = Number(Member(nav, "radius", "navigation"), "navigation.radius");
            if (n.radius < 0) throw Fault{"navigation.radius", "must not be negative"};
        } else {
            throw Fault{"navigation.kind", "not \"arrow\" or \"finger\""};
        }
        s.navigation = n;
    }
    return s;
}

}  // namespace

// Turns each kind of failure into an error that begins with the file name. The name is used for
// messages and for the stage's file field; nothing is opened here.
engine::Result<StageDefinition> ParseStageDefinition(std::string_view jsonText, const std::string& file) {
    // With exceptions off, bad syntax comes back as a discarded value, which the next line tests.
    json root = json::parse(jsonText, nullptr, false);
    if (root.is_discarded()) return engine::Error(file + ": not valid JSON");
    try {
        return Parse(root, file);
    } catch (const Fault& f) {
        return engine::Error(engine::Format("{}: {}: {}", file, f.field, f.why));
    } catch (const json::exception& e) {
        return engine::Error(engine::Format("{}: {}", file, e.what()));
    }
}

namespace {

// One catalogue file read on its own: the stage, or why it cannot be one; and, apart, a picture
// it lacks (a duplicate id is reported before that, which needs the other files).
struct StageFile {
    // Without a stage, error says why. With one, error is empty but pictureError may still be set,
    // and LoadStageCatalogue then rejects the stage.
    std::optional<StageDefinition> stage;
    std::string error;
    std::string pictureError;
};

// Counts the calling thread as well, since it reads the first share itself.
constexpr std::size_t MAX_READING_THREADS = 4;

// Runs on several threads at once, so it works on local data and returns its result; it logs
// nothing and leaves the reporting to the caller.
StageFile ReadStageFile(const std::filesystem::path& path, const engine::assets::Resources& resources) {
    StageFile out;
    const std::string name = "catalogue/" + path.filename().string();
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    // A file that cannot be opened leaves the text empty, and is then reported as not valid JSON.
    text << in.rdbuf();
    auto parsed = ParseStageDefinition(text.str(), name);
    if (!parsed) {
        out.error = parsed.error();
        return out;
    }
    StageDefinition s = std::move(parsed).value();
    const std::string stem = path.stem().string();
    char* end = nullptr;
    // Base 10 is spelled out so that leading zeros are harmless: "010" is 10, not the octal 8. The
    // check on end below refuses a name such as "7a".
    const long fileId = std::strtol(stem.c_str(), &end, 10);
    if (stem.empty() || *end != '\0' || fileId != s.id) {
        out.error = engine::Format("{}: id: {} does not match the file name", name, s.id);
        return out;
    }
    // Both states need a picture. The first one missing is reported and ends the search.
    for (const std::string& picture :
         {PathGenerator::GetPathOfMainSpritesBefore(s.id), PathGenerator::GetPathOfMainSpritesAfter(s.id)}) {
        auto found = resources.Find(picture);
        if (!found.ok() || !found.value() || found.value()->kind != engine::assets::ResourceKind::Texture) {
            out.pictureError = engine::Format("{}: id: no picture at {}", name, picture);
            break;
        }
    }
    out.stage = std::move(s);
    return out;
}

}  // namespace

// Fails as a whole only when the folder is missing or no stage is usable. A single bad file costs
// just its own stage and leaves its reason in the catalogue's errors.
engine::Result<StageCatalogue> LoadStageCatalogue(const std::filesystem::path& contentRoot,
                                                  engine::assets::Resources& resources) {
    namespace fs = std::filesystem;
    const fs::path dir = contentRoot / "catalogue";
    std::error_code ec;
    if (!fs::is_directory(dir, ec))
        return engine::Error(engine::Format("stage catalogue: no folder {}", dir.string()));
    std::vector<fs::path> files;
    // If the folder cannot be opened, the iterator is empty and the load ends with the "no usable
    // stage" error.
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.path().extension() == ".json" && entry.is_regular_file(ec)) files.push_back(entry.path());
    // A folder lists its files in no fixed order. Sorting makes the winner among duplicates
    // predictable: "007.json" comes before "7.json", so it keeps id 7.
    std::sort(files.begin(), files.end());

    // Reading and parsing the files is most of a start's work before its first frame, and each
    // file stands alone: a few threads share them, and the catalogue is put together in file order.
    std::vector<StageFile> read(files.size());
    // The thread count may be reported as 0 when it is unknown; the clamp makes that 1 and keeps
    // the division below valid.
    const std::size_t threads =
        std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, MAX_READING_THREADS);
    // Rounded up so that no file is left over: 10 files on 4 threads give shares of 3, 3, 3 and 1.
    // With no files the share is 0, but the loop below does not run.
    const std::size_t share = (files.size() + threads - 1) / threads;
    std::vector<std::future<void>> readers;
    for (std::size_t from = 0; from < files.size(); from += share) {
        const std::size_t to = std::min(files.size(), from + share);
        // The first share is deferred, so it runs on this thread when get is called below, while
        // the others are already at work.
        readers.push_back(std::async(from == 0 ? std::launch::deferred : std::launch::async,
                                     [&files, &read, &resources, from, to] {
                                         // Each reader writes only its own range of a vector that
                                         // already has its full size, so no lock is needed for the
                                         // results.
                                         for (std::size_t i = from; i < to; ++i)
                                             read[i] = ReadStageFile(files[i], resources);
                                     }));
    }
    // Waits for every share before the results are used, and passes on an exception thrown in a
    // reader.
    for (auto& reader : readers) reader.get();

    StageCatalogue catalogue;
    std::map<std::int32_t, std::string> seen;
    for (std::size_t i = 0; i < files.size(); ++i) {
        StageFile& file = read[i];
        if (!file.stage) {
            catalogue.errors.push_back(std::move(file.error));
            continue;
        }
        const std::string name = "catalogue/" + files[i].filename().string();
        // Tested before the picture, so a duplicate is reported as a duplicate even if its picture
        // is missing as well.
        if (auto it = seen.find(file.stage->id); it != seen.end()) {
            catalogue.errors.push_back(
                engine::Format("{}: id: {} is already used by {}", name, file.stage->id, it->second));
            continue;
        }
        if (!file.pictureError.empty()) {
            catalogue.errors.push_back(std::move(file.pictureError));
            continue;
        }
        // Entered only once the stage is accepted, so a file rejected for its picture does not
        // block a later file with the same id.
        seen.emplace(file.stage->id, name);
        catalogue.stages.push_back(std::move(*file.stage));
    }
    // File name order is not id order: "10.json" sorts before "9.json". Ids are unique by now, so
    // no tie can occur.
    std::sort(catalogue.stages.begin(), catalogue.stages.end(),
              [](const StageDefinition& a, const StageDefinition& b) { return a.id < b.id; });
    for (const std::string& e : catalogue.errors)
        engine::Log::Error("stage catalogue: " + e + " (stage skipped)");
    if (catalogue.stages.empty())
        return engine::Error(engine::Format("stage catalogue: no usable stage in {} ({} skipped)",
                                            dir.string(), catalogue.errors.size()));
    return catalogue;
}

// A non-empty environment variable wins, then the folder set at build time. The last resort climbs
// from this source file: /src/game/stage/stage_catalogue.cpp leads to /src/content.
std::filesystem::path DefaultContentDir() {
    if (const char* env = std::getenv("DRAWFIX_CONTENT_DIR"); env && *env) return env;
#ifdef DRAWFIX_CONTENT_SOURCE_DIR
    return DRAWFIX_CONTENT_SOURCE_DIR;
#else
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "content";
#endif
}

}  // namespace game::stage
