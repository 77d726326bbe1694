#!/usr/bin/env python3
"""Writes the pen-skin pictures of content/skins: for every skin the pen as worn (pen_NN.svg, tip at
the lower-left corner like the stage pencil), its collection icon (icon_NN.svg) and its gift page
picture (gift_NN.svg); plus the gift-bar segment and gift box. Run from anywhere; drawn for DrawFix."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))

# id, body colour, edge colour, eraser colour, pattern, icon background
SKINS = [
    (0, "#f6c343", "#b8860b", "#e84a5f", "plain", "#fff4d1"),
    (1, "#e84a5f", "#a52a3a", "#ffd1dc", "dots", "#ffe3e8"),
    (2, "#3d7ad6", "#24508f", "#bfe3ff", "waves", "#dcecff"),
    (3, "#3ddc97", "#1f8f5f", "#f3d9b1", "leaf", "#dcf8ea"),
    (4, "#ff8fb1", "#c2557a", "#ffffff", "stripes", "#ffe6ef"),
    (5, "#ffffff", "#7a6fb0", "#b06ee0", "rainbow", "#efe8ff"),
    (6, "#e8b923", "#94700a", "#fff3c4", "star", "#fff7dd"),
    (7, "#2b2d6e", "#12133a", "#ffd23f", "night", "#e2e3f7"),
]


def pattern(kind):
    """Decoration inside the body, which runs x 28..120, y -11..11."""
    if kind == "dots":
        return "".join(f'<circle cx="{x}" cy="{y}" r="3" fill="#ffffff"/>' for x, y in
                       [(38, -4), (52, 5), (66, -5), (80, 4), (94, -4), (108, 5)])
    if kind == "waves":
        return ('<path d="M28 0 Q35 -7 42 0 T56 0 T70 0 T84 0 T98 0 T112 0 T126 0" fill="none" '
                'stroke="#bfe3ff" stroke-width="3"/>')
    if kind == "leaf":
        return ('<path d="M60 0 Q74 -12 92 0 Q74 12 60 0 Z" fill="#1f8f5f"/>'
                '<line x1="62" y1="0" x2="90" y2="0" stroke="#dcf8ea" stroke-width="1.5"/>')
    if kind == "stripes":
        return "".join(f'<polygon points="{x},-11 {x + 8},-11 {x - 4},11 {x - 12},11" fill="#ffffff"/>'
                       for x in range(36, 132, 16))
    if kind == "rainbow":
        bands = ["#e84a5f", "#f6a03c", "#ffd23f", "#3ddc97", "#3d7ad6", "#b06ee0"]
        return "".join(f'<rect x="28" y="{-11 + i * 22 / 6:.2f}" width="92" height="{22 / 6 + 0.2:.2f}" fill="{c}"/>'
                       for i, c in enumerate(bands))
    if kind == "star":
        return ('<polygon points="74,-9 77,-3 84,-3 78.5,1.5 80.5,8 74,4 67.5,8 69.5,1.5 64,-3 71,-3" '
                'fill="#fff3c4"/>')
    if kind == "night":
        return "".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="#ffd23f"/>' for x, y, r in
                       [(40, -5, 1.6), (55, 4, 2.2), (71, -3, 1.4), (86, 5, 1.8), (101, -6, 2.0), (112, 2, 1.3)])
    return '<rect x="28" y="-3" width="92" height="6" fill="#ffffff" opacity="0.25"/>'


def pen(skin):
    sid, body, edge, eraser, kind, _ = skin
    return (f'<polygon points="0,0 28,-11 28,11" fill="#f3d9b1" stroke="#b88a4a" stroke-width="2"/>'
            f'<polygon points="0,0 10,-4 10,4" fill="#2b2d42"/>'
            f'<clipPath id="body{sid}"><rect x="28" y="-11" width="92" height="22"/></clipPath>'
            f'<rect x="28" y="-11" width="92" height="22" fill="{body}"/>'
            f'<g clip-path="url(#body{sid})">{pattern(kind)}</g>'
            f'<rect x="28" y="-11" width="92" height="22" fill="none" stroke="{edge}" stroke-width="2"/>'
            f'<rect x="120" y="-11" width="18" height="22" fill="{eraser}" stroke="{edge}" stroke-width="2"/>')


def svg(w, h, body):
    return f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">{body}</svg>\n'


def write(name, text):
    with open(os.path.join(HERE, name), "w", encoding="utf-8") as f:
        f.write(text)


for skin in SKINS:
    sid, _, edge, _, _, bg = skin
    write(f"pen_{sid:02d}.svg", svg(120, 120, f'<g transform="translate(10 110) rotate(-45)">{pen(skin)}</g>'))
    write(f"icon_{sid:02d}.svg", svg(200, 200,
          f'<rect x="6" y="6" width="188" height="188" rx="34" fill="{bg}" stroke="{edge}" stroke-width="4"/>'
          f'<g transform="translate(30 170) rotate(-45) scale(1.2)">{pen(skin)}</g>'))
    rays = "".join(f'<polygon points="200,200 {200 + 190 * c:.1f},{200 + 190 * s:.1f} {200 + 190 * c2:.1f},{200 + 190 * s2:.1f}" '
                   f'fill="#fff3c4"/>' for c, s, c2, s2 in
                   [(__import__("math").cos(a), __import__("math").sin(a), __import__("math").cos(a + 0.2),
                     __import__("math").sin(a + 0.2)) for a in [i * 0.5236 for i in range(12)]])
    write(f"gift_{sid:02d}.svg", svg(400, 400,
          f'<circle cx="200" cy="200" r="190" fill="#ffe9a8"/>{rays}<circle cx="200" cy="200" r="120" fill="{bg}"/>'
          f'<g transform="translate(84 316) rotate(-45) scale(2.0)">{pen(skin)}</g>'))

write("segment.svg", svg(60, 40, '<rect x="2" y="2" width="56" height="36" rx="18" fill="#ffffff"/>'))
write("gift_box.svg", svg(120, 120,
      '<rect x="14" y="50" width="92" height="62" rx="8" fill="#e84a5f" stroke="#a52a3a" stroke-width="4"/>'
      '<rect x="8" y="34" width="104" height="24" rx="6" fill="#ff6f82" stroke="#a52a3a" stroke-width="4"/>'
      '<rect x="52" y="34" width="16" height="78" fill="#ffd23f"/>'
      '<path d="M60 34 C40 6 18 18 34 34 Z" fill="#ffd23f" stroke="#c9901a" stroke-width="3"/>'
      '<path d="M60 34 C80 6 102 18 86 34 Z" fill="#ffd23f" stroke="#c9901a" stroke-width="3"/>'))
