// `drawfix stages list [--json]`: every catalogue stage with the levels that show it (of the first
//     197, in the default order and its fallback), its answer line and answer area in screen pixels
//     of the 1080x1920 screen (origin top left, as in replay files) and its three ranges.
// `drawfix stages validate`: for every stage, in the real game scene: the pictures load, the answer
//     stroke passes the real scoring, and a tap, a scribble elsewhere, the answer's shape moved off
//     the area and a stroke far too long are refused. A table; exit 1 on any failure.
// `drawfix stages preview ID --out F.png`: before | after | before with the answer area (blue), the
//     answer line (red) and the guide (green).
// Bad catalogue entries are reported with file and field on stderr and left out (validate counts
// them as failures). The content folder is $DRAWFIX_CONTENT_DIR, else the tree's content/.
#include <cairo.h>

#include <unistd.h>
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
    "       drawfix stages validate\n"
    "       drawfix stages preview ID --out FILE.png\n";

int Bad(const std::string& message) {
    std::fprintf(stderr, "drawfix stages: %s\n%s", message.c_str(), USAGE);
    return EXIT_BAD_INPUT;
}

nlohmann::json ScreenPoints(const std::vector<engine::ui::Vec2>& points) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& p : points) out.push_back({p.x, game::stage::CANVAS_HEIGHT - p.y});
    return out;
}

// The levels 1..n that show each stage: the default id order, else the catalogue fallback.
std::map<int, std::vector<int>> LevelsOf(const StageCatalogue& catalogue) {
    const auto ids = game::services::RemoteConfigDataStore::DefaultStageIdList();
    std::map<int, std::vector<int>> out;
    const int m = static_cast<int>(catalogue.stages.size());
    for (int level = 1; level <= static_cast<int>(ids.size()); ++level) {
        const int candidate = ids[static_cast<std::size_t>(level - 1)];
        bool found = false;
        for (const auto& s : catalogue.stages) found |= s.id == candidate;
        const int id = found ? candidate : catalogue.stages[static_cast<std::size_t>((level - 1) % m)].id;
        out[id].push_back(level);
    }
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

int Validate(AppContext& ctx) {
    // The real game scene in a scratch folder, so that checking never touches the player's data.
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("drawfix-validate-" + std::to_string(::getpid()));
    std::filesystem::create_directories(scratch);
    (void)ctx;
    engine::Log::SetStderrLevel(engine::LogLevel::Error);
    int failures = 0;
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
        for (const auto& e : services->Catalogue().errors) std::fprintf(stderr, "skipped: %s\n", e.c_str());
        engine::Engine& engine = rt->GetEngine();
        engine.LoadScene(game::scenes::GAME_SCENE);
        engine.StepFrames(2);
        auto* manager = game::stage::StageManager::Singleton.Get();
        auto* drawer = game::stage::LineDrawer::Singleton.Get();
        if (!manager || !drawer) return Bad("the game scene did not start");
        game::stage::DrawResult last;
        int results = 0;
        engine::rx::Subscription sub = drawer->OnDrawEnd().Subscribe([&](const game::stage::DrawResult& r) {
            last = r;
            ++results;
        });
        game::scenes::PointerDriver pointer(rt->Ui(), [&engine] { engine.Step(); });
        std::printf("%-6s %-9s %-8s %-6s %-9s %-9s %-9s %s\n", "stage", "pictures", "answer", "tap",
                    "scribble", "moved", "too-long", "result");
        for (const StageDefinition& s : services->Catalogue().stages) {
            auto fresh = [&] {
                manager->stageDebug = true;
                manager->stageId = s.id;
                manager->Init(1);
                engine.Step();
            };
            fresh();
            game::stage::ImageSet* set = manager->CurrentImageSet();
            const bool pictures =
                set && set->Id == s.id && set->imgBefore->HasSprite() && set->imgAfter->HasSprite();
            auto score = [&](const game::scenes::Stroke& stroke) {
                fresh();
                const int before = results;
                pointer.Stroke(stroke.points);
                engine.StepFrames(2);
                return results > before && manager->IsSuccess(*manager->CurrentImageSet(), last);
            };
            const bool answer = score(game::scenes::AnswerStroke(s));
            bool ok = pictures && answer;
            std::string cells[4] = {"-", "-", "-", "-"};
            const char* names[4] = {"tap", "scribble elsewhere", "right shape, wrong place", "far too long"};
            for (const auto& w : game::scenes::WrongStrokes(s)) {
                const bool passed = score(w);
                for (int k = 0; k < 4; ++k)
                    if (w.name == names[k]) cells[k] = passed ? "PASSED" : "refused";
                ok = ok && !passed;
            }
            for (const auto& c : cells) ok = ok && c != "-";
            failures += ok ? 0 : 1;
            std::printf("%-6d %-9s %-8s %-6s %-9s %-9s %-9s %s\n", s.id, pictures ? "ok" : "MISSING",
                        answer ? "passes" : "REFUSED", cells[0].c_str(), cells[1].c_str(), cells[2].c_str(),
                        cells[3].c_str(), ok ? "ok" : "FAIL");
        }
        std::printf("%zu stages, %d failed, %zu entries skipped\n", services->Catalogue().stages.size(),
                    failures, services->Catalogue().errors.size());
        // An entry the game leaves out is a stage that does not validate either.
        failures += static_cast<int>(services->Catalogue().errors.size());
        sub.Dispose();
        services.reset();
        rt.reset();
        engine::Service<engine::prefs::PrefsStore>::Uninstall();
    }
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
    return failures == 0 ? EXIT_OK : EXIT_NOT_FOUND;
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
    int id = -1;
    try {
        std::size_t used = 0;
        id = std::stoi(args[1], &used);
        if (used != args[1].size()) id = -1;
    } catch (...) {
        id = -1;
    }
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
        if (ctx.args.size() > 1) return Bad("validate takes no arguments");
        return Validate(ctx);
    }
    if (sub == "preview") return Preview(ctx.args);
    return Bad("unknown subcommand '" + sub + "'");
}

}  // namespace app
