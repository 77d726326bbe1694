// The font library of a render test program: set up once per program, as the game does once per
// run (loading the fonts is the slow part of a text test).
#pragma once

#include "engine/render/font_library.h"

namespace engine::render::testing {

inline FontLibrary& Fonts() {
    static FontLibrary fonts;
    return fonts;
}

}  // namespace engine::render::testing
