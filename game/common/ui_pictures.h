// The screens' own small pictures (buttons, coin, pencil), drawn for this game as SVG text; a
// picture that one screen alone shows stays in that screen's file.
#pragma once

#include <string_view>

namespace game::common::pictures {

// The 6-wide stroke is centred on the rectangle's edge, so insetting it by 3 makes the border end
// exactly at 0 and 240 without being cut. The stroke repeats palette::BORDER by hand; change both
// together.
inline constexpr std::string_view CARD =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="240" height="240"><rect x="3" y="3" width="234" height="234" rx="9" fill="#ffffff" stroke="#e4dccd" stroke-width="6"/></svg>)svg";
// The radius of 66 is half the height of 132, which makes both ends full half circles. The white
// fill lets the image colour decide the shade.
inline constexpr std::string_view PILL =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="400" height="140"><rect x="4" y="4" width="392" height="132" rx="66" fill="#ffffff"/></svg>)svg";
// Radius 76 plus half the stroke reaches 79 of the 80 available. The disc repeats palette::YELLOW.
inline constexpr std::string_view BULB =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="160" height="160"><circle cx="80" cy="80" r="76" fill="#ffd23f" stroke="#e0a800" stroke-width="6"/><path d="M80 30 C56 30 44 48 44 64 C44 80 56 88 60 100 L100 100 C104 88 116 80 116 64 C116 48 104 30 80 30 Z" fill="#ffffff"/><rect x="62" y="106" width="36" height="10" rx="4" fill="#6b5a2e"/><rect x="66" y="120" width="28" height="10" rx="4" fill="#6b5a2e"/></svg>)svg";
// The rim reaches 46 + 3 = 49 of 50, so it is not clipped. The fill repeats palette::GOLD.
inline constexpr std::string_view COIN =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100"><circle cx="50" cy="50" r="46" fill="#f6c343" stroke="#c9901a" stroke-width="6"/><circle cx="50" cy="50" r="28" fill="none" stroke="#fff3c4" stroke-width="6"/></svg>)svg";
// The tip sits at the lower-left corner (pivot 0.08, 0.08 of the picture).
inline constexpr std::string_view PENCIL =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="120"><g transform="translate(10 110) rotate(-45)"><polygon points="0,0 28,-11 28,11" fill="#f3d9b1" stroke="#b88a4a" stroke-width="2"/><polygon points="0,0 10,-4 10,4" fill="#2b2d42"/><rect x="28" y="-11" width="92" height="22" fill="#f6c343" stroke="#b8860b" stroke-width="2"/><rect x="120" y="-11" width="18" height="22" fill="#e84a5f"/></g></svg>)svg";
// The bands repeat every 60 units, and the width of 120 holds two periods, so copies laid side by
// side join without a seam. The first and third polygons run past the edges to complete the
// slanted band there.
inline constexpr std::string_view STRIPES =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="40"><rect width="120" height="40" fill="#5cc689"/><g fill="#7fd9a3"><polygon points="0,0 30,0 10,40 -20,40"/><polygon points="60,0 90,0 70,40 40,40"/><polygon points="120,0 150,0 130,40 100,40"/></g></svg>)svg";

}  // namespace game::common::pictures
