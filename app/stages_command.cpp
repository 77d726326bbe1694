// `drawfix stages list [--json]`: every catalogue stage with the levels that show it (of the first
//     197, in the default order and its fallback), its answer line and answer area in screen pixels
//     of the 1080x1920 screen (origin top left, as in replay files) and its three ranges.
// `drawfix stages validate [ID ...]`: for every stage (or those named), in the real game scene with
//     real pointer events: the pictures load, the answer stroke and eight hand-drawn copies of it
//     (wobbling, at an uneven pace) pass the real scoring, and dots, zig-zags across the picture,
//     the answer's shape moved off the area and the answer traced three times over are refused. A
//     table with each stage's margins (how close its answer strokes come to the border of the area
//     share and of each range); exit 1 on any failure.
// `drawfix stages preview ID --out F.png`: before | after | before with the answer area (blue), the
//     answer line (red) and the guide (green).
// `drawfix stages sheet --out F.png [--levels A-B]`: a contact sheet in level order, four stages a
//     row, each before | after with its level, id and caption; a level whose id has no entry shows
//     the stage the game falls back to, framed in red.
// Bad catalogue entries are reported with file and field on stderr and left out (validate counts
// them as failures). The content folder is $DRAWFIX_CONTENT_DIR, else the tree's content/.
#include <cairo.h>

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/app_context.h"
#include "app/shell/runtime.h"
#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/core/service.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/font_library.h"
#include "engine/render/text_layout.h"
#include "game/scenes/game_scene.h"
#include "game/scenes/game_services.h"
#include "game/scenes/pointer_driver.h"
#include "game/scenes/stroke_path.h"
#include "game/services/remote_config_data_store.h"
#include "game/stage/line_drawer.h"
#include "game/stage/path_generator.h"
#include "game/stage/stage_catalogue.h"
#include "game/stage/stage_layout.h"
#include "game/stage/stage_manager.h"

namespace app {

namespace {

using game::stage::StageCatalogue;
using game::stage::StageDefinition;

constexpr const char* USAGE =
    "usage: drawfix stages list [--json]\n"
    "       drawfix stages validate [ID ...]\n"
    "       drawfix stages preview ID --out FILE.png\n"
    "       drawfix stages sheet --out FILE.png [--levels A-B]\n"
    "validate: every stage, or those named. sheet: levels A to B of 1..197, by default up to the\n"
    "last level whose id has its own catalogue entry.\n";

int Bad(const std::string& message) {
    std::fprintf(stderr, "drawfix stages: %s\n%s", message.c_str(), USAGE);
    return EXIT_BAD_INPUT;
}

// A stage id written in decimal; -1 for anything else.
int ParseId(const std::string& text) {
    int id = -1;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), id);
    return r.ec == std::errc() && r.ptr == text.data() + text.size() && id >= 0 ? id : -1;
}

nlohmann::json ScreenPoints(const std::vector<engine::ui::Vec2>& points) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& p : points) out.push_back({p.x, game::stage::CANVAS_HEIGHT - p.y});
    return out;
}

// What level `level` (1 up to the length of the default id list) shows: the default id order, and
// where that id has no catalogue entry, the entry at (level - 1) mod (number of entries), as the game
// falls back.
struct LevelStage {
    int level = 0;
    int asked = 0;  // the id of the default list
    const StageDefinition* stage = nullptr;
    bool fallback = false;
};

LevelStage StageOfLevel(const StageCatalogue& catalogue, const std::vector<std::int32_t>& ids, int level) {
    LevelStage out{level, ids[static_cast<std::size_t>(level - 1)], nullptr, false};
    for (const auto& s : catalogue.stages)
        if (s.id == out.asked) out.stage = &s;
    if (!out.stage) {
        out.fallback = true;
        out.stage = &catalogue.stages[static_cast<std::size_t>(level - 1) % catalogue.stages.size()];
    }
    return out;
}

// The levels 1..n that show each stage.
std::map<int, std::vector<int>> LevelsOf(const StageCatalogue& catalogue) {
    const auto ids = game::services::RemoteConfigDataStore::DefaultStageIdList();
    std::map<int, std::vector<int>> out;
    for (int level = 1; level <= static_cast<int>(ids.size()); ++level)
        out[StageOfLevel(catalogue, ids, level).stage->id].push_back(level);
    return out;
}

engine::Result<StageCatalogue> LoadCatalogue() {
    engine::assets::Resources resources(game::stage::DefaultContentDir());
    return game::stage::LoadStageCatalogue(resources.Root(), resources);
}

int List(bool json) {
    auto catalogue = LoadCatalogue();
    if (!catalogue.ok()) return Bad(catalogue.error());
    const auto levels = LevelsOf(catalogue.value());
    nlohmann::json all = nlohmann::json::array();
    for (const StageDefinition& s : catalogue->stages) {
        auto range = [](const game::stage::RangeDefinition& r) {
            return nlohmann::json{{"min", r.min}, {"max", r.max}};
        };
        all.push_back({{"id", s.id},
                       {"levels", levels.count(s.id) ? levels.at(s.id) : std::vector<int>{}},
                       {"answerLine", ScreenPoints(s.answerLine)},
                       {"answerArea", ScreenPoints(s.answerArea)},
                       {"distanceRange", range(s.distanceRange)},
                       {"widthRange", range(s.widthRange)},
                       {"heightRange", range(s.heightRange)}});
    }
    if (json) {
        std::printf("%s\n", all.dump().c_str());
        return EXIT_OK;
    }
    for (const auto& s : all) {
        std::printf("stage %d\n  levels: %s\n  answer line (px): %s\n  answer area (px): %s\n",
                    s["id"].get<int>(), s["levels"].dump().c_str(), s["answerLine"].dump().c_str(),
                    s["answerArea"].dump().c_str());
        std::printf("  distance %s, width %s, height %s\n", s["distanceRange"].dump().c_str(),
                    s["widthRange"].dump().c_str(), s["heightRange"].dump().c_str());
    }
    return EXIT_OK;
}

// Why a result is refused, one letter a test: a (share on the area), d, w, h (the ranges).
std::string Refusals(const game::stage::DrawResult& r, const game::stage::ImageSet& set, float border) {
    std::string out;
    if (!(border <= r.CorrectRate())) out += 'a';
    if (!set.DistanceRange.IsInner(r.Distance)) out += 'd';
    if (!set.WidthRange.IsInner(r.RectWidth)) out += 'w';
    if (!set.HeightRange.IsInner(r.RectHeight)) out += 'h';
    return out;
}

std::string Describe(const game::stage::DrawResult& r, const game::stage::ImageSet& set, float border) {
    auto measure = [](const char* name, float v, const game::stage::ImageSet::RangeFloat& range) {
        return engine::Format("{} {} {}in [{}, {}]", name, std::lround(v), range.IsInner(v) ? "" : "NOT ",
                              range.Min, range.Max);
    };
    return engine::Format("{}/{} on the area ({}%, {} {}%), ", r.CorrectCount, r.TotalCount,
                          std::lround(100 * r.CorrectRate()), border <= r.CorrectRate() ? "from" : "NOT from",
                          std::lround(100 * border)) +
           measure("distance", r.Distance, set.DistanceRange) + ", " +
           measure("width", r.RectWidth, set.WidthRange) + ", " +
           measure("height", r.RectHeight, set.HeightRange);
}

// How far a value lies inside its range: the room to the nearer end as a share of the value. A
// range from 0 has no lower end to fall off (no stroke measures below 0), so only its top counts.
struct Room {
    double share = 0;
    bool low = false;  // the nearer end is the minimum
};

Room RoomIn(float v, const game::stage::ImageSet::RangeFloat& range) {
    const double below = range.Min > 0 ? static_cast<double>(v) - range.Min : 1e9;
    const double above = static_cast<double>(range.Max) - v;
    const double value = std::max(static_cast<double>(std::fabs(v)), 1e-6);
    return below < above ? Room{below / value, true} : Room{above / value, false};
}

constexpr double NEAR_ROOM = 0.15;  // room under this share of the value is marked
constexpr double NEAR_AREA = 0.10;  // an on-area share under the border plus this is marked

std::string RoomCell(const Room& room) {
    const long pct = std::lround(std::min(room.share, 9.99) * 100);
    return engine::Format("{}% {}{}", pct, room.low ? "lo" : "hi", room.share < NEAR_ROOM ? "!" : "");
}

constexpr const char* LEGEND =
    "hand: hand-drawn answers that pass. dot, zig-zag, moved (directions tried), 3x-long must be refused: no:<the tests\n"
    "that refused the closest call: a area, d distance, w width, h height>. Margins, the least over the answer strokes:\n"
    "area = share of samples on the area (from 80% passes); distance, width, height = room to the nearer end of the\n"
    "range (lo min, hi max) as a share of the value, at most 999%. ! = near an edge (area under 90%, room under 15%).\n";

// The game scene that validate plays its strokes into, one fresh level 1 of the stage per stroke.
struct Player {
    engine::Engine& engine;
    game::stage::StageManager& manager;
    game::scenes::PointerDriver& pointer;
    const int& results;
    const game::stage::DrawResult& last;
};

struct Scored {
    const game::scenes::Stroke* stroke;
    bool scored, passed;
    game::stage::DrawResult result;
};

// Plays every stroke into the stage and prints its row (and a line for each stroke that went the
// wrong way); true when the stage validates.
bool ValidateStage(Player& play, const StageDefinition& s) {
    using game::scenes::StrokeKind;
    auto fresh = [&] {
        play.manager.stageDebug = true;
        play.manager.stageId = s.id;
        play.manager.Init(1);
        play.engine.Step();
    };
    fresh();
    game::stage::ImageSet* set = play.manager.CurrentImageSet();
    if (!set) return false;
    const bool pictures = set->Id == s.id && set->imgBefore->HasSprite() && set->imgAfter->HasSprite();
    const float border = play.manager.correctRateBorder;
    auto score = [&](const game::scenes::Stroke& stroke) {
        fresh();
        const int before = play.results;
        play.pointer.Stroke(stroke.points);
        play.engine.StepFrames(2);
        const bool scored = play.results > before;
        return Scored{&stroke, scored, scored && play.manager.IsSuccess(*set, play.last),
                      scored ? play.last : game::stage::DrawResult{}};
    };
    const game::scenes::Stroke answerStroke = game::scenes::AnswerStroke(s);
    const std::vector<game::scenes::Stroke> hands = game::scenes::HandAnswers(s);
    const std::vector<game::scenes::Stroke> wrongs = game::scenes::WrongStrokes(s);
    std::vector<Scored> rights{score(answerStroke)};
    for (const auto& h : hands) rights.push_back(score(h));
    std::vector<Scored> refused;
    for (const auto& w : wrongs) refused.push_back(score(w));

    const bool answer = rights.front().passed;
    int handsPassed = 0;
    for (std::size_t k = 1; k < rights.size(); ++k) handsPassed += rights[k].passed ? 1 : 0;
    bool ok = pictures && answer && !hands.empty() && handsPassed == static_cast<int>(hands.size());

    const StrokeKind wrongKinds[4] = {StrokeKind::Dot, StrokeKind::ZigZag, StrokeKind::Moved, StrokeKind::TooLong};
    std::string cells[4];
    for (int k = 0; k < 4; ++k) {
        int tried = 0;
        bool anyPassed = false;
        std::string closest;
        for (const Scored& w : refused) {
            if (w.stroke->kind != wrongKinds[k]) continue;
            ++tried;
            anyPassed |= w.passed || !w.scored;
            const std::string why = Refusals(w.result, *set, border);
            if (tried == 1 || why.size() < closest.size()) closest = why;
        }
        if (tried == 0)
            cells[k] = "-";
        else if (anyPassed)
            cells[k] = "PASSED";
        else
            cells[k] = "no:" + closest + (wrongKinds[k] == StrokeKind::Moved ? engine::Format("({})", tried) : "");
        ok = ok && tried > 0 && !anyPassed;
    }

    // The margins of the strokes that pass: a stage is only as fair as its closest call.
    double area = 9.99;
    Room rooms[3] = {{9.99, false}, {9.99, false}, {9.99, false}};
    bool anyRight = false;
    for (const Scored& r : rights) {
        if (!r.passed) continue;
        anyRight = true;
        area = std::min(area, static_cast<double>(r.result.CorrectRate()));
        const Room now[3] = {RoomIn(r.result.Distance, set->DistanceRange), RoomIn(r.result.RectWidth, set->WidthRange),
                             RoomIn(r.result.RectHeight, set->HeightRange)};
        for (int k = 0; k < 3; ++k)
            if (now[k].share < rooms[k].share) rooms[k] = now[k];
    }
    std::string margins[4] = {"-", "-", "-", "-"};
    if (anyRight) {
        margins[0] = engine::Format("{}%{}", std::lround(std::min(area, 9.99) * 100), area < border + NEAR_AREA ? "!" : "");
        for (int k = 0; k < 3; ++k) margins[k + 1] = RoomCell(rooms[k]);
    }
    std::printf("%-6d %-8s %-7s %-5s %-6s %-8s %-9s %-8s %-5s %-9s %-9s %-9s %s\n", s.id, pictures ? "ok" : "MISSING",
                answer ? "passes" : "REFUSED", engine::Format("{}/{}", handsPassed, hands.size()).c_str(),
                cells[0].c_str(), cells[1].c_str(), cells[2].c_str(), cells[3].c_str(), margins[0].c_str(),
                margins[1].c_str(), margins[2].c_str(), margins[3].c_str(), ok ? "ok" : "FAIL");
    // What went the wrong way, with the numbers to retune by.
    for (const Scored& r : rights)
        if (!r.passed)
            std::printf("       %s REFUSED: %s\n", r.stroke->name.c_str(),
                        r.scored ? Describe(r.result, *set, border).c_str() : "no result");
    for (const Scored& w : refused)
        if (w.passed || !w.scored)
            std::printf("       %s %s\n", w.stroke->name.c_str(),
                        w.scored ? ("PASSED: " + Describe(w.result, *set, border)).c_str() : "no result");
    return ok;
}

int Validate(const std::vector<int>& only) {
    // The real game scene in a scratch folder, so that checking never touches the player's data.
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("drawfix-validate-" + std::to_string(::getpid()));
    std::filesystem::create_directories(scratch);
    engine::Log::SetStderrLevel(engine::LogLevel::Error);
    int exitCode = EXIT_OK;
    {
        auto created = shell::Runtime::Create(
            {.width = 1080, .height = 1920, .realTime = false, .dataDir = scratch, .openPrefs = false});
        if (!created.ok()) return Bad(created.error());
        std::unique_ptr<shell::Runtime> rt = std::move(created).value();
        rt->Render().Detach();
        engine::Service<engine::prefs::PrefsStore>::Install(engine::prefs::PrefsStore::OpenInMemory());
        auto installed = game::scenes::GameServices::Install({.dataDir = scratch,
                                                              .contentDir = {},
                                                              .now = {},
                                                              .windowed = false,
                                                              .testAds = {},
                                                              .adsClosedByViewer = false});
        if (!installed.ok()) return Bad(installed.error());
        auto services = std::move(installed).value();
        const StageCatalogue& catalogue = services->Catalogue();
        for (const auto& e : catalogue.errors) std::fprintf(stderr, "skipped: %s\n", e.c_str());
        std::vector<const StageDefinition*> stages;
        for (const StageDefinition& s : catalogue.stages)
            if (only.empty() || std::find(only.begin(), only.end(), s.id) != only.end()) stages.push_back(&s);
        std::string missing;
        for (const int id : only) {
            bool found = false;
            for (const StageDefinition* s : stages) found |= s->id == id;
            if (!found) missing += (missing.empty() ? "" : ", ") + std::to_string(id);
        }
        engine::Engine& engine = rt->GetEngine();
        engine.LoadScene(game::scenes::GAME_SCENE);
        engine.StepFrames(2);
        auto* manager = game::stage::StageManager::Singleton.Get();
        auto* drawer = game::stage::LineDrawer::Singleton.Get();
        if (!missing.empty()) {
            exitCode = Bad("no valid catalogue entry for stage " + missing);
        } else if (!manager || !drawer) {
            exitCode = Bad("the game scene did not start");
        } else {
            game::stage::DrawResult last;
            int results = 0;
            engine::rx::Subscription sub = drawer->OnDrawEnd().Subscribe([&](const game::stage::DrawResult& r) {
                last = r;
                ++results;
            });
            game::scenes::PointerDriver pointer(rt->Ui(), [&engine] { engine.Step(); });
            Player play{engine, *manager, pointer, results, last};
            std::printf("%s", LEGEND);
            std::printf("%-6s %-8s %-7s %-5s %-6s %-8s %-9s %-8s %-5s %-9s %-9s %-9s %s\n", "stage", "pictures",
                        "answer", "hand", "dot", "zig-zag", "moved", "3x-long", "area", "distance", "width",
                        "height", "result");
            int failures = 0;
            double total = 0, slowest = 0;
            int slowestId = 0;
            for (const StageDefinition* s : stages) {
                const auto start = std::chrono::steady_clock::now();
                failures += ValidateStage(play, *s) ? 0 : 1;
                const double ms =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
                total += ms;
                if (ms > slowest) {
                    slowest = ms;
                    slowestId = s->id;
                }
            }
            // An entry the game leaves out is a stage that does not validate either, when all are asked for.
            const std::size_t skipped = only.empty() ? catalogue.errors.size() : 0;
            std::printf("%zu stages, %d failed, %zu entries skipped; %.0f ms a stage, the slowest %.0f ms (stage %d)\n",
                        stages.size(), failures, skipped, stages.empty() ? 0.0 : total / static_cast<double>(stages.size()),
                        slowest, slowestId);
            exitCode = failures == 0 && skipped == 0 ? EXIT_OK : EXIT_NOT_FOUND;
            sub.Dispose();
        }
        services.reset();
        rt.reset();
        engine::Service<engine::prefs::PrefsStore>::Uninstall();
    }
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
    return exitCode;
}

void PaintPicture(cairo_t* cr, const engine::render::Texture& t, double x, double size) {
    if (!t.IsValid()) return;
    cairo_surface_t* s = t.SurfaceForSize(static_cast<int>(size), static_cast<int>(size));
    if (!s) return;
    cairo_save(cr);
    cairo_translate(cr, x, 0);
    cairo_scale(cr, size / cairo_image_surface_get_width(s), size / cairo_image_surface_get_height(s));
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_paint(cr);
    cairo_restore(cr);
}

int Preview(const std::vector<std::string>& args) {
    if (args.size() < 2) return Bad("preview wants an ID and --out FILE.png");
    const int id = ParseId(args[1]);
    if (id < 0) return Bad("'" + args[1] + "' is not a stage id");
    std::filesystem::path out;
    for (std::size_t i = 2; i < args.size(); ++i) {
        if (args[i] == "--out" && i + 1 < args.size())
            out = args[++i];
        else
            return Bad("unknown or incomplete argument '" + args[i] + "'");
    }
    if (out.empty()) return Bad("preview needs --out FILE.png");
    engine::assets::Resources resources(game::stage::DefaultContentDir());
    auto catalogue = game::stage::LoadStageCatalogue(resources.Root(), resources);
    if (!catalogue.ok()) return Bad(catalogue.error());
    const StageDefinition* stage = nullptr;
    for (const auto& s : catalogue->stages)
        if (s.id == id) stage = &s;
    if (!stage) return Bad(engine::Format("no valid stage {} in the catalogue", id));
    auto before = resources.LoadTexture(game::stage::PathGenerator::GetPathOfMainSpritesBefore(id));
    auto after = resources.LoadTexture(game::stage::PathGenerator::GetPathOfMainSpritesAfter(id));
    constexpr double SIZE = 600;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 3 * SIZE, SIZE);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    const engine::render::Texture none;
    PaintPicture(cr, before.ok() && before.value() ? *before.value() : none, 0, SIZE);
    PaintPicture(cr, after.ok() && after.value() ? *after.value() : none, SIZE, SIZE);
    PaintPicture(cr, before.ok() && before.value() ? *before.value() : none, 2 * SIZE, SIZE);
    // Canvas units to the third panel: the picture box fills it, y turned downwards.
    const engine::ui::Rect box = game::stage::PICTURE_BOX;
    const double k = SIZE / box.width;
    auto move = [&](engine::ui::Vec2 p, bool line) {
        const double x = 2 * SIZE + (p.x - box.x) * k, y = (box.y + box.height - p.y) * k;
        line ? cairo_line_to(cr, x, y) : cairo_move_to(cr, x, y);
    };
    for (std::size_t i = 0; i < stage->answerArea.size(); ++i) move(stage->answerArea[i], i > 0);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 0.2, 0.4, 1.0, 0.3);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0.1, 0.2, 0.9, 0.9);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    for (std::size_t i = 0; i < stage->answerLine.size(); ++i) move(stage->answerLine[i], i > 0);
    cairo_set_source_rgba(cr, 0.9, 0.1, 0.1, 0.9);
    cairo_set_line_width(cr, 6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    if (stage->navigation) {
        const auto& n = *stage->navigation;
        move(n.position, false);
        const double x = 2 * SIZE + (n.position.x - box.x) * k, y = (box.y + box.height - n.position.y) * k;
        cairo_new_path(cr);
        cairo_arc(cr, x, y, n.kind == game::stage::NavigationDefinition::Kind::Finger ? n.radius * k : 14, 0,
                  6.2832);
        cairo_set_source_rgba(cr, 0.1, 0.7, 0.2, 0.9);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
    }
    cairo_destroy(cr);
    const cairo_status_t status = cairo_surface_write_to_png(surface, out.string().c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) return Bad("cannot write " + out.string());
    std::printf("%s\n", out.string().c_str());
    return EXIT_OK;
}

// The contact sheet's layout, in pixels: four stages a row, each its before and after picture side
// by side with two lines under them; sixty stages make fifteen rows, about 1940 x 4750.
namespace sheet {
constexpr int COLUMNS = 4;
constexpr int PICTURE = 220;
constexpr int PAD = 10;                                // inside a cell, around its content
constexpr int SPLIT = 6;                               // between before and after
constexpr int LINE = 28;                               // one line of text
constexpr int CELL_W = 2 * PAD + 2 * PICTURE + SPLIT;  // 466
constexpr int CELL_H = 2 * PAD + PICTURE + 4 + 2 * LINE;
constexpr int GUTTER = 12;  // between cells
constexpr int MARGIN = 20;
constexpr int TITLE = 50;
}  // namespace sheet

void PaintSquare(cairo_t* cr, const engine::render::Texture* t, double x, double y, double size) {
    cairo_surface_t* s = t && t->IsValid() ? t->SurfaceForSize(static_cast<int>(size), static_cast<int>(size)) : nullptr;
    if (!s) {
        // A picture that does not load shows as a grey square with a cross, not as a gap.
        cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
        cairo_rectangle(cr, x, y, size, size);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.6, 0.1, 0.1);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + size, y + size);
        cairo_move_to(cr, x + size, y);
        cairo_line_to(cr, x, y + size);
        cairo_stroke(cr);
        return;
    }
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, size / cairo_image_surface_get_width(s), size / cairo_image_surface_get_height(s));
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_paint(cr);
    cairo_restore(cr);
}

void PaintText(cairo_t* cr, engine::render::FontLibrary& fonts, const std::string& text, std::string_view font,
               float size, double x, double y, double width, engine::ui::Color color) {
    engine::render::TextLayout layout;
    layout.Update(fonts, text,
                  {.font = font, .size = size, .hAlign = engine::render::HAlign::Left,
                   .vAlign = engine::render::VAlign::Middle, .wrap = false},
                  static_cast<float>(width), sheet::LINE);
    cairo_save(cr);
    cairo_rectangle(cr, x, y, width, sheet::LINE);  // a long caption is cut at the cell's edge
    cairo_clip(cr);
    cairo_translate(cr, x, y);
    layout.Draw(cr, color);
    cairo_restore(cr);
}

// "A-B" or "A" with 1 <= A <= B <= last.
bool ParseLevels(const std::string& text, int last, int& from, int& to) {
    const std::size_t dash = text.find('-');
    auto number = [](std::string_view t, int& v) {
        const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
        return !t.empty() && r.ec == std::errc() && r.ptr == t.data() + t.size();
    };
    const std::string_view all(text);
    if (dash == std::string::npos) {
        if (!number(all, from)) return false;
        to = from;
    } else if (!number(all.substr(0, dash), from) || !number(all.substr(dash + 1), to)) {
        return false;
    }
    return 1 <= from && from <= to && to <= last;
}

int Sheet(const std::vector<std::string>& args) {
    std::filesystem::path out;
    std::string levelsText;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--out" && i + 1 < args.size())
            out = args[++i];
        else if (args[i] == "--levels" && i + 1 < args.size())
            levelsText = args[++i];
        else
            return Bad("unknown or incomplete argument '" + args[i] + "'");
    }
    if (out.empty()) return Bad("sheet needs --out FILE.png");
    if (const auto folder = out.parent_path(); !folder.empty() && !std::filesystem::is_directory(folder))
        return Bad("cannot write " + out.string() + ": no folder " + folder.string());
    engine::assets::Resources resources(game::stage::DefaultContentDir());
    auto catalogue = game::stage::LoadStageCatalogue(resources.Root(), resources);
    if (!catalogue.ok()) return Bad(catalogue.error());
    for (const auto& e : catalogue->errors) std::fprintf(stderr, "skipped: %s\n", e.c_str());
    const auto ids = game::services::RemoteConfigDataStore::DefaultStageIdList();
    const int last = static_cast<int>(ids.size());
    int from = 1, to = 0;
    if (!levelsText.empty()) {
        if (!ParseLevels(levelsText, last, from, to))
            return Bad(engine::Format("--levels wants A-B with 1 <= A <= B <= {}, not '{}'", last, levelsText));
    } else {
        // Every level up to the last whose own id has an entry; the fallbacks among them show too.
        for (int level = 1; level <= last; ++level)
            if (!StageOfLevel(catalogue.value(), ids, level).fallback) to = level;
        if (to == 0) to = std::min(last, static_cast<int>(catalogue->stages.size()));
    }
    std::vector<LevelStage> shown;
    for (int level = from; level <= to; ++level) shown.push_back(StageOfLevel(catalogue.value(), ids, level));

    using namespace sheet;
    const int count = static_cast<int>(shown.size());
    const int columns = std::min(COLUMNS, count);
    const int rows = (count + COLUMNS - 1) / COLUMNS;
    const int width = 2 * MARGIN + columns * CELL_W + (columns - 1) * GUTTER;
    const int height = 2 * MARGIN + TITLE + rows * CELL_H + (rows - 1) * GUTTER;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.93, 0.93, 0.93);
    cairo_paint(cr);
    engine::render::FontLibrary fonts;
    int fallbacks = 0;
    for (const LevelStage& l : shown) fallbacks += l.fallback ? 1 : 0;
    PaintText(cr, fonts,
              engine::Format("DrawFix stages: levels {} to {}, {} stages{}", from, to, count,
                             fallbacks ? engine::Format(", {} shown as fallbacks (red)", fallbacks) : ""),
              "Bold", 26, MARGIN, MARGIN + (TITLE - LINE) / 2.0, width - 2 * MARGIN, engine::ui::Color::Black());
    const engine::ui::Color ink = engine::ui::Color::Hex(0x202020), warn = engine::ui::Color::Hex(0xC01010);
    for (int k = 0; k < count; ++k) {
        const LevelStage& l = shown[static_cast<std::size_t>(k)];
        const double x = MARGIN + (k % COLUMNS) * (CELL_W + GUTTER);
        const double y = MARGIN + TITLE + (k / COLUMNS) * (CELL_H + GUTTER);
        cairo_rectangle(cr, x, y, CELL_W, CELL_H);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill_preserve(cr);
        if (l.fallback) {
            cairo_set_source_rgb(cr, 0.75, 0.06, 0.06);
            cairo_set_line_width(cr, 4);
        } else {
            cairo_set_source_rgb(cr, 0.75, 0.75, 0.75);
            cairo_set_line_width(cr, 1);
        }
        cairo_stroke(cr);
        const int id = l.stage->id;
        auto before = resources.LoadTexture(game::stage::PathGenerator::GetPathOfMainSpritesBefore(id));
        auto after = resources.LoadTexture(game::stage::PathGenerator::GetPathOfMainSpritesAfter(id));
        PaintSquare(cr, before.ok() && before.value() ? &*before.value() : nullptr, x + PAD, y + PAD, PICTURE);
        PaintSquare(cr, after.ok() && after.value() ? &*after.value() : nullptr, x + PAD + PICTURE + SPLIT, y + PAD,
                    PICTURE);
        cairo_move_to(cr, x + PAD + PICTURE + SPLIT / 2.0, y + PAD);
        cairo_line_to(cr, x + PAD + PICTURE + SPLIT / 2.0, y + PAD + PICTURE);
        cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        const double textY = y + PAD + PICTURE + 4;
        const std::string head =
            l.fallback ? engine::Format("level {}  stage {}  (fallback for id {})", l.level, id, l.asked)
                       : engine::Format("level {}  stage {}", l.level, id);
        PaintText(cr, fonts, head, "Bold", 20, x + PAD, textY, CELL_W - 2 * PAD, l.fallback ? warn : ink);
        PaintText(cr, fonts, l.stage->captionBefore.zh, "CN", 20, x + PAD, textY + LINE, CELL_W - 2 * PAD, ink);
    }
    cairo_destroy(cr);
    const cairo_status_t status = cairo_surface_write_to_png(surface, out.string().c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS)
        return Bad("cannot write " + out.string() + ": " + cairo_status_to_string(status));
    std::printf("%s: %d x %d, levels %d to %d, %d stages, %d fallbacks\n", out.string().c_str(), width, height, from,
                to, count, fallbacks);
    return EXIT_OK;
}

}  // namespace

int RunStagesCommand(AppContext& ctx) {
    if (ctx.args.empty()) return Bad("a subcommand is needed");
    const std::string& sub = ctx.args[0];
    if (sub == "list") {
        bool json = false;
        for (std::size_t i = 1; i < ctx.args.size(); ++i) {
            if (ctx.args[i] == "--json")
                json = true;
            else
                return Bad("unknown argument '" + ctx.args[i] + "'");
        }
        return List(json);
    }
    if (sub == "validate") {
        std::vector<int> only;
        for (std::size_t i = 1; i < ctx.args.size(); ++i) {
            const int id = ParseId(ctx.args[i]);
            if (id < 0) return Bad("'" + ctx.args[i] + "' is not a stage id");
            only.push_back(id);
        }
        return Validate(only);
    }
    if (sub == "preview") return Preview(ctx.args);
    if (sub == "sheet") return Sheet(ctx.args);
    return Bad("unknown subcommand '" + sub + "'");
}

}  // namespace app
