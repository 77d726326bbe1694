// Fonts. Labels in this game are Chinese by default with English and Japanese beside them; Noto
// Sans CJK carries all three scripts, so every built-in asset maps to one of its regional forms
// (the regional form picks the glyph shapes of shared ideographs).
//
// Layouts are made resolution independent (no hinting of metrics), so a label measured at the
// reference 1080x1920 canvas keeps its line breaks when the canvas is scaled to a window.
#include "engine/render/font_library.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include "engine/core/log.h"

#if defined(__SANITIZE_ADDRESS__)
// Libraries that keep a little for the life of the process, which the sanitizer build's leak
// check is told are known: fontconfig's caches (they cannot go while any font map lives) and the
// D-Bus connection SDL's video opens in a window run. Only that build has this; it sits here
// because every program that draws links this file.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}
#endif

namespace engine::render {

FontLibrary::FontLibrary() {
    FcInit();
    // A font map of our own rather than the thread's default, so the library can be made on a
    // worker while the window opens and then be used on the main thread.
    _fontMap = pango_cairo_font_map_new();
    _context = pango_font_map_create_context(_fontMap);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(_context, options);
    cairo_font_options_destroy(options);
    pango_cairo_context_set_resolution(_context, 72.0);  // sizes are pixels of the canvas

    Register("Default", "Noto Sans CJK SC");
    Register("CN", "Noto Sans CJK SC");
    Register("CN-Bold", "Noto Sans CJK SC", 700);
    Register("JP", "Noto Sans CJK JP");
    Register("JP-Bold", "Noto Sans CJK JP", 700);
    Register("EN", "Noto Sans CJK SC");
    Register("EN-Bold", "Noto Sans CJK SC", 700);
    Register("Bold", "Noto Sans CJK SC", 700);
    if (!IsInstalled("Noto Sans CJK SC")) {
        Log::Warn(
            "render: font family 'Noto Sans CJK SC' is not installed (fonts-noto-cjk); labels fall back");
    }

    // Load the faces the game's labels use now: a layout of each pulls in the font file and its
    // caches. The Japanese regional form is another face of the same collection, with its own
    // mapping of the file and about 1 MiB of FreeType's tables; no screen of the game asks for it
    // (Japanese captions are laid out in the default face), so it opens on its first layout.
    PangoLayout* warm = pango_layout_new(_context);
    for (const char* asset : {"Default", "Bold"}) {
        pango_layout_set_font_description(warm, Describe(asset, 32));
        pango_layout_set_text(warm, "汉字かなカナ English 0123", -1);
        int w = 0, h = 0;
        pango_layout_get_pixel_size(warm, &w, &h);
    }
    g_object_unref(warm);
}

FontLibrary::~FontLibrary() {
    for (auto& [name, face] : _assets) pango_font_description_free(face.description);
    if (_context) g_object_unref(_context);
    if (_fontMap) g_object_unref(_fontMap);
}

void FontLibrary::Register(std::string_view asset, std::string_view family, int weight) {
    PangoFontDescription* description = pango_font_description_new();
    const std::string familyText(family);
    pango_font_description_set_family(description, familyText.c_str());
    pango_font_description_set_weight(description, static_cast<PangoWeight>(weight));
    auto it = _assets.find(asset);
    if (it != _assets.end()) {
        pango_font_description_free(it->second.description);
        it->second = Face{familyText, weight, description};
    } else {
        _assets.emplace(std::string(asset), Face{familyText, weight, description});
    }
}

PangoFontDescription* FontLibrary::Describe(std::string_view asset, float size) {
    auto it = _assets.find(asset);
    if (it == _assets.end()) {
        if (_warned.emplace(std::string(asset), true).second) {
            Log::Warn(Format("render: unknown font asset '{}', using 'Default'", asset));
        }
        it = _assets.find("Default");
    }
    pango_font_description_set_absolute_size(it->second.description, static_cast<double>(size) * PANGO_SCALE);
    return it->second.description;
}

bool FontLibrary::IsInstalled(std::string_view family) const {
    const std::string familyText(family);
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(familyText.c_str()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    const bool found = fonts && fonts->nfont > 0;
    if (fonts) FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return found;
}

}  // namespace engine::render
