// The colours the screens share, so that the same green means "go" on every panel. A shade that one
// screen alone uses (a button's pale tint, the turned page's paper) stays beside the code that draws
// it; a colour that a second screen takes up belongs here.
#pragma once

#include "engine/ui/color.h"

namespace game::common::palette {

using engine::ui::Color;

inline constexpr Color INK = Color::Hex(0x2b2d42);     // text, titles and the player's stroke
inline constexpr Color SLATE = Color::Hex(0x6b6f80);   // secondary text
inline constexpr Color CREAM = Color::Hex(0xf4efe6);   // the screens' background
inline constexpr Color SAND = Color::Hex(0xe3dccf);    // tracks and quiet buttons
inline constexpr Color STONE = Color::Hex(0xd6d0c4);   // what is switched off: dim stars, "not now"
inline constexpr Color BORDER = Color::Hex(0xe4dccd);  // the cards' border
inline constexpr Color GREEN = Color::Hex(0x3ddc97);   // go: next, get, buy, confirm
inline constexpr Color RED = Color::Hex(0xe84a5f);     // close, badges, warnings, the answer line
inline constexpr Color BLUE = Color::Hex(0x3d7ad6);
inline constexpr Color PURPLE = Color::Hex(0xb06ee0);
inline constexpr Color GOLD = Color::Hex(0xf6c343);  // coins and what is complete
inline constexpr Color YELLOW = Color::Hex(0xffd23f);
inline constexpr Color DIM = Color::Black().WithAlpha(0.55f);  // behind a panel that takes the screen

}  // namespace game::common::palette
