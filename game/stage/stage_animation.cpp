// Keyframe layers of an animated stage state. Each layer is one picture-box-sized image whose
// rectangle pivots on the layer's pivot, so that a turn or a scale of the rectangle is a turn or
// scale about that point; the key's offset then moves the pivot. Values between keys follow the
// layer's ease (linear, or sine: slow at both keys).
#include "game/stage/stage_animation.h"

#include <cmath>

#include "engine/assets/object_template.h"
#include "engine/assets/resources.h"
#include "engine/core/component_registry.h"
#include "engine/core/engine.h"
#include "engine/core/format.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "game/stage/stage_layout.h"

namespace game::stage {

namespace {

using nlohmann::json;
namespace ui = engine::ui;

// Words each failure as field, then reason, for example "layers[0].keys[2].t: missing".
engine::Error Bad(const std::string& field, const std::string& why) {
    return engine::Error(field + ": " + why);
}

// An absent key is a success that leaves out untouched; key inheritance in ReadFields rests on
// this. False means the value is present but is not a number, or does not fit a finite float.
bool ReadFloat(const json& j, const char* key, float& out) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_number()) return false;
    out = it->get<float>();
    return std::isfinite(out);
}

// Takes exactly "#" and six hex digits in either case, so "#FFF" is refused. The output is written
// only on success.
bool ParseColor(const std::string& text, ui::Color& out) {
    if (text.size() != 7 || text[0] != '#') return false;
    unsigned rgb = 0;
    for (std::size_t i = 1; i < 7; ++i) {
        const char c = text[i];
        unsigned v = 0;
        if (c >= '0' && c <= '9')
            v = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            v = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            v = static_cast<unsigned>(c - 'A' + 10);
        else
            return false;
        // Moves the earlier digits up by four bits and adds the new one: "#FF8000" ends as
        // 0xFF8000.
        rgb = rgb * 16 + v;
    }
    out = ui::Color::Hex(rgb);
    return true;
}

// A vector picture as a raster of the size it is shown at: a layer that turns or moves every frame
// would otherwise have its SVG rendered again each frame, which costs far more than the frame.
engine::render::Texture Rasterised(const engine::render::Texture& picture, int width, int height) {
    // Bitmaps, missing pictures and empty sizes are handed back as they came, so the caller can
    // pass any layer through.
    if (!picture.IsValid() || !picture.IsVector() || width <= 0 || height <= 0) return picture;
    // Asked for at the raster's own size, so the paint at 0, 0 needs no scaling.
    cairo_surface_t* source = picture.SurfaceForSize(width, height);
    if (!source) return picture;
    cairo_surface_t* raster = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(raster);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    // The raster passes to the texture here, which is why only the drawing context is destroyed
    // above.
    engine::render::Texture out = engine::render::Texture::Adopt(raster, picture.Name());
    if (!out.IsValid()) return picture;
    out.SetFilter(engine::render::Filter::Bilinear);
    return out;
}

}  // namespace

// Reads in document order of need and stops at the first fault. The component may then be partly
// filled, so a failed result means it should not be used. The cast relies on Register tying this
// reader to the StageAnimation name.
engine::Result<void> StageAnimation::ReadFields(engine::Component& component, const json& fields,
                                                const engine::assets::TemplateContext& context) {
    auto& self = static_cast<StageAnimation&>(component);
    if (!fields.is_object()) return Bad("(root)", "not an object");
    auto d = fields.find("duration");
    // Evaluate divides time into runs of this length, and fmod by 0 would give NaN for every value
    // of a looping layer.
    if (d == fields.end() || !d->is_number() || !(d->get<float>() > 0) || !std::isfinite(d->get<float>()))
        return Bad("duration", "a number above 0 is needed");
    self.duration = d->get<float>();
    if (auto l = fields.find("loop"); l != fields.end()) {
        if (!l->is_boolean()) return Bad("loop", "not true or false");
        self.loop = l->get<bool>();
    }
    if (auto b = fields.find("backdrop"); b != fields.end()) {
        ui::Color c;
        if (!b->is_string() || !ParseColor(b->get<std::string>(), c))
            return Bad("backdrop", "not a colour #RRGGBB");
        self.backdrop = c;
    }
    auto layers = fields.find("layers");
    if (layers == fields.end() || !layers->is_array() || layers->empty())
        return Bad("layers", "at least one layer is needed");
    // A second read replaces the layers instead of adding to them.
    self.layers.clear();
    for (std::size_t i = 0; i < layers->size(); ++i) {
        const json& lj = (*layers)[i];
        const std::string at = engine::Format("layers[{}]", i);
        Layer layer;
        auto image = lj.find("image");
        // Calling find on a value that is not an object returns end, so looking up the image
        // before the is_object test does no harm.
        if (!lj.is_object() || image == lj.end() || !image->is_string())
            return Bad(at + ".image", "a picture path is needed");
        layer.image = image->get<std::string>();
        if (auto p = lj.find("pivot"); p != lj.end()) {
            if (!p->is_array() || p->size() != 2 || !(*p)[0].is_number() || !(*p)[1].is_number())
                return Bad(at + ".pivot", "not a point [x, y]");
            layer.pivot = {(*p)[0].get<float>(), (*p)[1].get<float>()};
            if (!std::isfinite(layer.pivot.x) || !std::isfinite(layer.pivot.y))
                return Bad(at + ".pivot", "not a point [x, y]");
        }
        if (auto e = lj.find("ease"); e != lj.end()) {
            // A value that is not a string compares unequal to both names and ends in the same
            // error.
            if (*e == "sine")
                layer.sine = true;
            else if (*e != "linear")
                return Bad(at + ".ease", "not \"linear\" or \"sine\"");
        }
        auto keys = lj.find("keys");
        if (keys == lj.end() || !keys->is_array() || keys->empty())
            return Bad(at + ".keys", "at least one key is needed");
        // Starts with the defaults of Key: no offset, no turn, scale 1 and alpha 1.
        Key previous;
        for (std::size_t k = 0; k < keys->size(); ++k) {
            const json& kj = (*keys)[k];
            const std::string kat = engine::Format("{}.keys[{}]", at, k);
            // Each key begins as a copy of the one before, so a document writes only what changes.
            // With {t 0, x 10} and then {t 1, alpha 0}, the second key still has x 10.
            Key key = previous;
            if (!kj.is_object()) return Bad(kat, "not an object");
            auto t = kj.find("t");
            if (t == kj.end() || !t->is_number()) return Bad(kat + ".t", "missing");
            key.t = t->get<float>();
            if (!std::isfinite(key.t)) return Bad(kat + ".t", "not a finite time");
            // Evaluate never looks before time 0, so a first key at 0 means that each moment falls
            // inside a segment or after the last key.
            if (k == 0 && key.t != 0) return Bad(kat + ".t", "the first key must be at 0");
            // Equal times are allowed and make a jump: with keys at 0, 1, 1 and 2, the values
            // change at once just after 1.
            if (k > 0 && key.t < previous.t) return Bad(kat + ".t", "keys must be in rising t");
            for (auto [name, field] :
                 {std::pair{"x", &key.x}, std::pair{"y", &key.y}, std::pair{"rotation", &key.rotation},
                  std::pair{"scale", &key.scale}, std::pair{"alpha", &key.alpha}})
                if (!ReadFloat(kj, name, *field)) return Bad(kat + "." + name, "not a number");
            layer.keys.push_back(key);
            previous = key;
        }
        // Without resources the document is still checked in full, but the layers keep empty
        // pictures.
        if (context.resources) {
            auto picture = context.resources->LoadTexture(layer.image);
            if (!picture.ok()) return Bad(at + ".image", picture.error());
            // A load can succeed and yet find nothing, so the empty result needs its own error
            // before it is dereferenced.
            if (!picture.value()) return Bad(at + ".image", "no picture at " + layer.image);
            layer.picture = *picture.value();
        }
        self.layers.push_back(std::move(layer));
    }
    return engine::Ok();
}

// All three calls use one name: the component type, the reader that fills it, and the root field
// that marks a plain document as this template. A change to the name has to reach each of them.
void StageAnimation::Register() {
    engine::ComponentRegistry::Shared().Register<StageAnimation>("StageAnimation");
    engine::assets::TemplateFields::Shared().Register("StageAnimation", &StageAnimation::ReadFields);
    engine::assets::TemplateFields::Shared().RegisterDocument("layers", "StageAnimation");
}

// Folds the time into one run, then blends the two keys around it. With a duration of 2, t 5
// becomes 1 in a loop and 2 in a single run. Negative times count as 0.
StageAnimation::Key StageAnimation::Evaluate(const Layer& layer, float t) const {
    const float u = loop ? std::fmod(std::max(t, 0.0f), duration) : std::min(std::max(t, 0.0f), duration);
    const auto& keys = layer.keys;
    if (keys.empty()) return {};
    // After its last key a layer holds still until the run ends or starts over.
    if (u >= keys.back().t) return keys.back();
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
        const Key& a = keys[i];
        const Key& b = keys[i + 1];
        // Both ends are included and the first match wins, so at a shared time the earlier key of
        // a jump is the one shown.
        if (a.t <= u && u <= b.t) {
            // Two keys at the same time have no length to divide by; the first of them is used.
            float f = b.t > a.t ? (u - a.t) / (b.t - a.t) : 0.0f;
            // Keeps 0, 0.5 and 1 in place and flattens both ends: a quarter of the way in time is
            // about 0.146 of the way in value.
            if (layer.sine) f = (1.0f - std::cos(3.14159265f * f)) * 0.5f;
            auto mix = [f](float v1, float v2) { return v1 + (v2 - v1) * f; };
            return Key{u,
                       mix(a.x, b.x),
                       mix(a.y, b.y),
                       mix(a.rotation, b.rotation),
                       mix(a.scale, b.scale),
                       mix(a.alpha, b.alpha)};
        }
    }
    return keys.back();
}

// Builds the child objects from the fields, so ReadFields has to have run before. The backdrop is
// created ahead of the layers because it belongs behind them.
void StageAnimation::OnAwake() {
    engine::SceneObject& self = Owner();
    ui::UiRect* rect = self.GetComponent<ui::UiRect>();
    if (!rect) rect = &self.AddComponent<ui::UiRect>();
    // The parent is the picture box: fill it.
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetPivot({0.5f, 0.5f});
    rect->SetSizeDelta({0, 0});
    rect->SetAnchoredPosition({0, 0});
    if (backdrop) {
        engine::SceneObject& o = self.GetScene().CreateObject("Backdrop", &self);
        auto& r = o.AddComponent<ui::UiRect>();
        r.SetAnchors({0, 0}, {1, 1});
        r.SetSizeDelta({0, 0});
        auto& image = o.AddComponent<ui::Image>();
        image.SetColor(*backdrop);
        image.SetRaycastTarget(false);
    }
    // From here on _images[i] belongs to layers[i]; Apply pairs them by index.
    _images.clear();
    const float scale = ui::FindUi() ? ui::FindUi()->ScaleFactor() : 1.0f;
    // Screen pixels, not layout units: a scale factor of 1.5 makes a raster 1.5 times the box
    // width. One side serves for both directions.
    const int side = static_cast<int>(std::lround(PICTURE_BOX.width * scale));
    for (Layer& layer : layers) layer.picture = Rasterised(layer.picture, side, side);
    for (const Layer& layer : layers) {
        engine::SceneObject& o = self.GetScene().CreateObject("Layer", &self);
        auto& r = o.AddComponent<ui::UiRect>();
        r.SetAnchors({0, 0}, {0, 0});
        r.SetSizeDelta(PICTURE_BOX.Size());
        // Turns the pivot from layout coordinates into a fraction of the box. In a box starting at
        // x 40 and 1000 wide, a pivot at 540 gives 0.5.
        r.SetPivot({(layer.pivot.x - PICTURE_BOX.x) / PICTURE_BOX.width,
                    (layer.pivot.y - PICTURE_BOX.y) / PICTURE_BOX.height});
        auto& image = o.AddComponent<ui::Image>();
        image.SetRaycastTarget(false);
        if (layer.picture.IsValid())
            image.SetSprite(ui::Sprite{.texture = std::make_shared<engine::render::Texture>(layer.picture),
                                       .pixels = {},
                                       .pivot = {0.5f, 0.5f}});
        // Added even when the layer has no valid picture, or the later indexes would slip by one.
        _images.emplace_back(image);
    }
    // Puts the layers in their pose for time 0 now, so they are not seen with default placement
    // before the first update.
    Apply();
}

void StageAnimation::OnUpdate() {
    // Grows without being wrapped, since Evaluate does the folding and RestSeconds compares the
    // total with the duration.
    _time += engine::GetTime().deltaTime;
    Apply();
}

double StageAnimation::RestSeconds() const {
    // A loop never stops, unless nobody sees it; a single run stands on its last keys once over.
    const engine::Engine& engine = GetEngine();
    // Rests while game time stands still, after a single run is over, or while the engine is not
    // shown. Otherwise 0 asks for the next frame.
    if (!(engine.GetTime().timeScale > 0) || (!loop && _time >= duration) || !engine.IsShown())
        return engine::REST_FOREVER;
    return 0;
}

void StageAnimation::Apply() {
    // The layers are public and may change after OnAwake, so both sizes bound the loop.
    for (std::size_t i = 0; i < layers.size() && i < _images.size(); ++i) {
        ui::Image* image = _images[i].Get();
        if (!image) continue;
        const Layer& layer = layers[i];
        const Key k = Evaluate(layer, _time);
        ui::UiRect& r = image->Rect();
        // The anchor is the box's corner, so the pivot is first made relative to the box: with the
        // box at x 40, a pivot at 540 and an offset of 10 give 510.
        r.SetAnchoredPosition({layer.pivot.x - PICTURE_BOX.x + k.x, layer.pivot.y - PICTURE_BOX.y + k.y});
        r.SetLocalRotation(k.rotation);
        r.SetLocalScale({k.scale, k.scale, 1});
        // ReadFields does not limit alpha, so 1.5 is cut to 1 here. White leaves the picture's own
        // colours as they are.
        image->SetColor(ui::Color::White().WithAlpha(std::min(std::max(k.alpha, 0.0f), 1.0f)));
    }
}

}  // namespace game::stage
