// Fields readers refuse what they do not know: a misspelt key in a content file is a message
// naming the key, not a silently default-looking object on screen.
#include "engine/assets/ui_template_fields.h"

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>

#include "engine/assets/resources.h"
#include "engine/core/component_registry.h"
#include "engine/core/format.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_rect.h"

namespace engine::assets {
namespace {

using nlohmann::json;

// Walks the keys the content holds and fails on the first one that is not in `known`. The readers
// call it before any setter, so a misspelt key leaves the component as it was.
Result<void> OnlyKnownKeys(const json& fields, std::initializer_list<const char*> known) {
    for (const auto& [key, value] : fields.items()) {
        (void)value;
        if (key == "type") continue;
        bool found = false;
        for (const char* k : known) found = found || key == k;
        if (!found) return Error(Format("unknown field '{}'", key));
    }
    return Ok();
}

// Finite also once narrowed: fields are floats, and 1e39 is finite only as a double.
bool Finite(const json& v) {
    // The order matters: get<double>() throws on a string or an object, so is_number() has to come
    // first.
    return v.is_number() && std::isfinite(v.get<double>()) && std::isfinite(v.get<float>());
}

Result<ui::Vec2> ReadVec2(const json& v, const char* key) {
    // The size is checked before the elements are read, so v[0] and v[1] exist by the time Finite
    // looks at them. [1], [1, 2, 3] and [1, "2"] are all refused.
    if (!v.is_array() || v.size() != 2 || !Finite(v[0]) || !Finite(v[1])) {
        return Error(Format("'{}' must be [x, y]", key));
    }
    return ui::Vec2{v[0].get<float>(), v[1].get<float>()};
}

// A single number scales all three axes, so 0.5 gives (0.5, 0.5, 0.5). A pair leaves depth alone:
// [2, 3] gives (2, 3, 1). Zero and negative numbers pass.
Result<ui::Vec3> ReadScale(const json& v) {
    if (Finite(v)) {
        const float s = v.get<float>();
        return ui::Vec3{s, s, s};
    }
    if (v.is_array() && (v.size() == 2 || v.size() == 3) && Finite(v[0]) && Finite(v[1]) &&
        (v.size() == 2 || Finite(v[2]))) {
        return ui::Vec3{v[0].get<float>(), v[1].get<float>(), v.size() == 3 ? v[2].get<float>() : 1.0f};
    }
    return Error("'scale' must be a number, [x, y] or [x, y, z]");
}

Result<bool> ReadBool(const json& v, const char* key) {
    if (!v.is_boolean()) return Error(Format("'{}' must be true or false", key));
    return v.get<bool>();
}

// Turns a resource path into a texture, with the field's key put in front of each message.
// LoadTexture has two ways to give nothing: an error of its own, or a success that holds no
// picture. Both end as errors here, so the caller can use a successful result without another
// check.
Result<render::Texture> ReadPicture(const json& v, const char* key, const TemplateContext& context) {
    if (!v.is_string()) return Error(Format("'{}' must be a resource path", key));
    if (!context.resources) return Error(Format("'{}' needs resources to load from", key));
    auto loaded = context.resources->LoadTexture(v.get<std::string>());
    if (!loaded) return Error(Format("'{}': {}", key, loaded.error()));
    if (!*loaded) return Error(Format("'{}': no picture at '{}'", key, v.get<std::string>()));
    return **loaded;
}

// Reads the fields shared by Image, RawImage and TextLabel. Their readers call it last and must
// list "color" and "raycastTarget" among their known keys, or OnlyKnownKeys would refuse those
// fields before this runs.
Result<void> ReadGraphic(ui::Graphic& g, const json& fields) {
    if (auto it = fields.find("color"); it != fields.end()) {
        auto c = ReadTemplateColor(*it);
        if (!c) return Error(c.error());
        g.SetColor(*c);
    }
    if (auto it = fields.find("raycastTarget"); it != fields.end()) {
        auto b = ReadBool(*it, "raycastTarget");
        if (!b) return Error(b.error());
        g.SetRaycastTarget(*b);
    }
    return Ok();
}

Result<void> ReadUiRect(Component& component, const json& fields, const TemplateContext&) {
    // The cast is unchecked. It holds because RegisterUiTemplateFields registers this reader under
    // the same name as the UiRect component; the other readers rely on the same pairing.
    auto& rect = static_cast<ui::UiRect&>(component);
    if (auto known = OnlyKnownKeys(fields, {"anchorMin", "anchorMax", "pivot", "sizeDelta",
                                            "anchoredPosition", "rotation", "scale"});
        !known) {
        return known;
    }
    // Pairs a key with the setter it feeds, so the five vector fields share one loop. The setters
    // run in the order of that list, whatever the order of the keys in the content.
    struct Vec2Field {
        const char* key;
        void (ui::UiRect::*set)(ui::Vec2);
    };
    // Anchors before the rest: the anchored position and size delta are relative to them.
    for (const Vec2Field& f :
         {Vec2Field{"anchorMin", &ui::UiRect::SetAnchorMin},
          Vec2Field{"anchorMax", &ui::UiRect::SetAnchorMax}, Vec2Field{"pivot", &ui::UiRect::SetPivot},
          Vec2Field{"sizeDelta", &ui::UiRect::SetSizeDelta},
          Vec2Field{"anchoredPosition", &ui::UiRect::SetAnchoredPosition}}) {
        if (auto it = fields.find(f.key); it != fields.end()) {
            auto v = ReadVec2(*it, f.key);
            if (!v) return Error(v.error());
            (rect.*f.set)(*v);
        }
    }
    if (auto it = fields.find("rotation"); it != fields.end()) {
        if (!Finite(*it)) return Error("'rotation' must be a number of degrees");
        rect.SetLocalRotation(it->get<float>());
    }
    if (auto it = fields.find("scale"); it != fields.end()) {
        auto s = ReadScale(*it);
        if (!s) return Error(s.error());
        rect.SetLocalScale(*s);
    }
    return Ok();
}

Result<void> ReadImage(Component& component, const json& fields, const TemplateContext& context) {
    auto& image = static_cast<ui::Image&>(component);
    if (auto known = OnlyKnownKeys(fields, {"picture", "color", "raycastTarget", "preserveAspect"}); !known) {
        return known;
    }
    if (auto it = fields.find("picture"); it != fields.end()) {
        auto picture = ReadPicture(*it, "picture", context);
        if (!picture) return Error(picture.error());
        image.SetSprite(ui::Sprite{
            .texture = std::make_shared<render::Texture>(*picture), .pixels = {}, .pivot = {0.5f, 0.5f}});
    }
    if (auto it = fields.find("preserveAspect"); it != fields.end()) {
        auto b = ReadBool(*it, "preserveAspect");
        if (!b) return Error(b.error());
        image.SetPreserveAspect(*b);
    }
    return ReadGraphic(image, fields);
}

Result<void> ReadRawImage(Component& component, const json& fields, const TemplateContext& context) {
    auto& raw = static_cast<ui::RawImage&>(component);
    if (auto known = OnlyKnownKeys(fields, {"texture", "color", "raycastTarget"}); !known) return known;
    if (auto it = fields.find("texture"); it != fields.end()) {
        auto picture = ReadPicture(*it, "texture", context);
        if (!picture) return Error(picture.error());
        raw.SetTexture(std::make_shared<render::Texture>(*picture));
    }
    return ReadGraphic(raw, fields);
}

Result<void> ReadTextLabel(Component& component, const json& fields, const TemplateContext&) {
    auto& label = static_cast<ui::TextLabel&>(component);
    if (auto known = OnlyKnownKeys(fields, {"text", "font", "fontSize", "color", "raycastTarget"}); !known) {
        return known;
    }
    if (auto it = fields.find("text"); it != fields.end()) {
        if (!it->is_string()) return Error("'text' must be a text");
        label.SetText(it->get<std::string>());
    }
    if (auto it = fields.find("font"); it != fields.end()) {
        if (!it->is_string()) return Error("'font' must be a font name");
        label.SetFont(it->get<std::string>());
    }
    if (auto it = fields.find("fontSize"); it != fields.end()) {
        // Finite comes first because get<float>() throws on a string. Zero is refused along with
        // the negatives.
        if (!Finite(*it) || it->get<float>() <= 0) return Error("'fontSize' must be a number above 0");
        label.SetFontSize(it->get<float>());
    }
    return ReadGraphic(label, fields);
}

// Value of one hex digit in either case, so 'b' and 'B' both give 11; -1 marks any other character
// for the caller to test.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Both notations start with all channels at 1, so a colour given without alpha is opaque. A value
// of another type, a wrong length or a bad digit falls through to the one error at the end.
Result<ui::Color> ReadTemplateColor(const json& value) {
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        if ((text.size() == 7 || text.size() == 9) && text[0] == '#') {
            float channels[4] = {1, 1, 1, 1};
            bool ok = true;
            // i steps over the digit pairs after the '#', c over the channels. In "#FF8000" the
            // pairs FF, 80 and 00 give 1, 128/255 (about 0.502) and 0. The length of 7 or 9 keeps
            // text[i + 1] inside the string.
            for (std::size_t i = 1, c = 0; i < text.size(); i += 2, ++c) {
                const int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
                ok = ok && hi >= 0 && lo >= 0;
                channels[c] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            if (ok) return ui::Color{channels[0], channels[1], channels[2], channels[3]};
        }
    } else if (value.is_array() && (value.size() == 3 || value.size() == 4)) {
        float channels[4] = {1, 1, 1, 1};
        bool ok = true;
        for (std::size_t i = 0; i < value.size(); ++i) {
            // Once ok is false it stays false, and && then skips the reads. [255, 0, 0] fails at
            // its first element: this form takes 0..1, not byte values.
            ok = ok && Finite(value[i]) && value[i].get<float>() >= 0 && value[i].get<float>() <= 1;
            if (ok) channels[i] = value[i].get<float>();
        }
        if (ok) return ui::Color{channels[0], channels[1], channels[2], channels[3]};
    }
    return Error("'color' must be \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a] in 0..1");
}

// The name is what joins a component factory to its fields reader. Both must be registered under
// the same one, since each reader casts to its component type without a check.
void RegisterUiTemplateFields(ComponentRegistry& components, TemplateFields& fields) {
    components.Register<ui::UiRect>("UiRect");
    components.Register<ui::Image>("Image");
    components.Register<ui::RawImage>("RawImage");
    components.Register<ui::TextLabel>("TextLabel");
    fields.Register("UiRect", ReadUiRect);
    fields.Register("Image", ReadImage);
    fields.Register("RawImage", ReadRawImage);
    fields.Register("TextLabel", ReadTextLabel);
}

}  // namespace engine::assets
