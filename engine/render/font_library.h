// Font assets by name ("Default", "CN", "JP" ...) mapped to installed families, and the Pango
// context every label lays out in. Made once at start: the first CJK layout in a process costs
// about 10 ms, which belongs before the first frame, not in it. It may be made on another thread
// (while the window opens) and handed to the main thread, which alone uses it from then on.
#pragma once

#include <pango/pango.h>

#include <map>
#include <string>
#include <string_view>

namespace engine::render {

class FontLibrary {
public:
    // Sets up fontconfig and Pango, registers the built-in assets and lays out one line in the
    // regular and the bold face the labels use, so those are loaded.
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Maps a font asset to a family and weight (400 regular, 700 bold); a name given again is replaced.
    void Register(std::string_view asset, std::string_view family, int weight = 400);
    bool Has(std::string_view asset) const { return _assets.find(asset) != _assets.end(); }
    // The description for a font asset at a size in canvas units. An unknown asset falls back
    // to "Default" with one warning per name.
    PangoFontDescription* Describe(std::string_view asset, float size);
    // True when fontconfig knows the family (a missing font package shows here).
    bool IsInstalled(std::string_view family) const;

    PangoContext* Context() const { return _context; }

private:
    struct Face {
        std::string family;
        int weight;
        PangoFontDescription* description;  // size set per call
    };
    std::map<std::string, Face, std::less<>> _assets;
    std::map<std::string, bool, std::less<>> _warned;
    PangoFontMap* _fontMap = nullptr;
    PangoContext* _context = nullptr;
};

}  // namespace engine::render
