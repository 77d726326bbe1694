// Feeds arbitrary text to the object-template reader and copies what it accepts into a headless
// scene under a canvas, with the engine's UI components and their fields readers registered, and
// pictures loaded from a scratch folder. A copy either succeeds, with every rectangle and label
// holding finite values, or fails with a reason and leaves nothing behind once the frame ends.
#include <cairo.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/assets/object_template.h"
#include "engine/assets/resources.h"
#include "engine/assets/ui_template_fields.h"
#include "engine/core/component_registry.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/service.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;

struct World {
    ScopedService<ui::UiSystem> ui{std::make_unique<ui::UiSystem>()};
    ScopedService<Engine> engine{std::make_unique<Engine>()};
    ComponentRegistry registry;
    assets::TemplateFields fields;
    fs::path dir;
    std::unique_ptr<assets::Resources> resources;
    SceneObject* canvas = nullptr;

    World() {
        dir = fs::temp_directory_path() / ("drawfix-ui-template-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(dir / "stages");
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
        cairo_surface_write_to_png(s, (dir / "stages" / "007.png").c_str());
        cairo_surface_destroy(s);
        resources = std::make_unique<assets::Resources>(dir);
        assets::RegisterUiTemplateFields(registry, fields);
        ui->Attach(*engine);
        canvas = &engine->ActiveScene().CreateObject("Canvas");
        canvas->AddComponent<ui::Canvas>();
    }
    ~World() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

World* g_world = nullptr;

bool Finite(ui::Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}
bool Finite(ui::Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Every value a reader may have set, on the copy and below it.
void Check(const SceneObject& object) {
    if (const ui::UiRect* r = object.GetComponent<ui::UiRect>()) {
        if (!Finite(r->AnchorMin()) || !Finite(r->AnchorMax()) || !Finite(r->Pivot()) ||
            !Finite(r->SizeDelta()) || !Finite(r->AnchoredPosition()) || !std::isfinite(r->LocalRotation()) ||
            !Finite(r->LocalScale()))
            std::abort();
    }
    if (const ui::TextLabel* label = object.GetComponent<ui::TextLabel>()) {
        if (!std::isfinite(label->FontSize()) || !(label->FontSize() > 0)) std::abort();
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i) Check(*object.Child(i));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_world = new World();
    std::atexit([] { delete g_world; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    World& w = *g_world;
    auto parsed = assets::ObjectTemplate::ParseText(text, "templates/fuzz", w.fields);
    if (!parsed) return 0;
    const assets::TemplateContext context{.resources = w.resources.get(), .templatePath = "templates/fuzz"};
    auto copy = parsed->Instantiate(*w.canvas, context, &w.registry, w.fields);
    if (copy) {
        Check(**copy);
        (*copy)->Destroy();
    } else if (copy.error().empty()) {
        std::abort();
    }
    w.engine->Step();  // the sweep: a refused copy is gone too
    if (w.canvas->ChildCount() != 0) std::abort();
    return 0;
}
