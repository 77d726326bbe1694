#!/usr/bin/env python3
"""Writes the room pictures of content/room: the empty room and every item and decoration the
room catalogue (content/progression/room.json) places in it. Flat shapes drawn for DrawFix."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def svg(w, h, body):
    return f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">{body}</svg>\n'


PICTURES = {
    "room_bg": svg(1080, 1500,
        '<rect width="1080" height="1500" fill="#f3e3cf"/>'
        '<g fill="#ecd6bc">' + "".join(f'<rect x="{x}" y="0" width="40" height="1040"/>' for x in range(20, 1080, 120)) + '</g>'
        '<rect y="1000" width="1080" height="40" fill="#c99f74"/>'
        '<rect y="1040" width="1080" height="460" fill="#b9875a"/>'
        '<g stroke="#a5764b" stroke-width="4">' + "".join(f'<line x1="0" y1="{y}" x2="1080" y2="{y}"/>' for y in range(1110, 1500, 80)) + '</g>'),
    "rug": svg(640, 170,
        '<ellipse cx="320" cy="85" rx="316" ry="81" fill="#e84a5f"/>'
        '<ellipse cx="320" cy="85" rx="270" ry="62" fill="none" stroke="#ffd23f" stroke-width="10"/>'
        '<ellipse cx="320" cy="85" rx="190" ry="40" fill="#ff8f9e"/>'),
    "sofa": svg(540, 280,
        '<rect x="40" y="40" width="460" height="150" rx="40" fill="#3d7ad6"/>'
        '<rect x="0" y="110" width="90" height="140" rx="30" fill="#2f64b5"/>'
        '<rect x="450" y="110" width="90" height="140" rx="30" fill="#2f64b5"/>'
        '<rect x="70" y="150" width="400" height="100" rx="24" fill="#5a93e8"/>'
        '<line x1="270" y1="150" x2="270" y2="250" stroke="#3d7ad6" stroke-width="6"/>'
        '<rect x="40" y="250" width="24" height="30" fill="#6b4a2e"/><rect x="476" y="250" width="24" height="30" fill="#6b4a2e"/>'),
    "lamp": svg(160, 440,
        '<polygon points="30,120 130,120 110,10 50,10" fill="#ffd23f" stroke="#c9901a" stroke-width="5"/>'
        '<rect x="74" y="120" width="12" height="290" fill="#4a4e69"/>'
        '<ellipse cx="80" cy="420" rx="60" ry="16" fill="#4a4e69"/>'),
    "plant": svg(180, 320,
        '<path d="M90 200 C40 160 20 90 40 40 C70 80 90 140 90 200 Z" fill="#3ddc97"/>'
        '<path d="M90 200 C140 160 160 90 140 30 C110 80 90 140 90 200 Z" fill="#2fb67b"/>'
        '<path d="M90 200 C80 130 90 60 100 10 C110 70 100 140 90 200 Z" fill="#55e6a6"/>'
        '<polygon points="40,200 140,200 125,315 55,315" fill="#e07a4f" stroke="#b65a34" stroke-width="5"/>'
        '<rect x="32" y="196" width="116" height="24" rx="6" fill="#f08c5f"/>'),
    "frame": svg(240, 190,
        '<rect x="5" y="5" width="230" height="180" rx="8" fill="#8b5e3c"/>'
        '<rect x="25" y="25" width="190" height="140" fill="#bfe3ff"/>'
        '<polygon points="25,165 95,80 150,140 180,110 215,165" fill="#3ddc97"/>'
        '<circle cx="175" cy="60" r="18" fill="#ffd23f"/>'),
    "shelf": svg(320, 170,
        '<rect x="0" y="140" width="320" height="20" rx="4" fill="#8b5e3c"/>'
        '<rect x="30" y="60" width="26" height="80" fill="#e84a5f"/><rect x="58" y="40" width="24" height="100" fill="#3d7ad6"/>'
        '<rect x="84" y="70" width="28" height="70" fill="#ffd23f"/><rect x="114" y="50" width="22" height="90" fill="#3ddc97" transform="rotate(8 125 140)"/>'
        '<circle cx="230" cy="110" r="30" fill="#b06ee0"/><rect x="270" y="90" width="30" height="50" rx="6" fill="#f4efe6" stroke="#4a4e69" stroke-width="4"/>'),
    "window": svg(320, 360,
        '<rect x="10" y="10" width="300" height="320" rx="10" fill="#ffffff"/>'
        '<rect x="28" y="28" width="264" height="284" fill="#9fd3ff"/>'
        '<circle cx="230" cy="90" r="34" fill="#fff3c4"/>'
        '<ellipse cx="100" cy="120" rx="50" ry="20" fill="#ffffff"/>'
        '<rect x="152" y="28" width="16" height="284" fill="#ffffff"/><rect x="28" y="160" width="264" height="16" fill="#ffffff"/>'
        '<rect x="0" y="326" width="320" height="26" rx="6" fill="#e4dccd"/>'),
    "clock": svg(140, 140,
        '<circle cx="70" cy="70" r="64" fill="#ffffff" stroke="#4a4e69" stroke-width="10"/>'
        + "".join(f'<circle cx="{70 + 48 * c:.1f}" cy="{70 + 48 * s:.1f}" r="4" fill="#4a4e69"/>' for c, s in
                  [(1, 0), (0, 1), (-1, 0), (0, -1)]) +
        '<line x1="70" y1="70" x2="70" y2="32" stroke="#2b2d42" stroke-width="7" stroke-linecap="round"/>'
        '<line x1="70" y1="70" x2="98" y2="82" stroke="#e84a5f" stroke-width="6" stroke-linecap="round"/>'),
    "cobweb": svg(170, 170,
        '<g stroke="#9a8f80" stroke-width="3" fill="none">'
        '<line x1="0" y1="0" x2="170" y2="40"/><line x1="0" y1="0" x2="130" y2="130"/><line x1="0" y1="0" x2="40" y2="170"/>'
        '<path d="M40 9 Q35 35 9 40"/><path d="M85 20 Q70 70 20 85"/><path d="M130 30 Q105 105 30 130"/></g>'),
    "boxes": svg(280, 200,
        '<rect x="10" y="60" width="150" height="130" fill="#d8a86b" stroke="#a5764b" stroke-width="5"/>'
        '<rect x="60" y="60" width="50" height="130" fill="#e9c08c"/>'
        '<rect x="150" y="100" width="120" height="90" fill="#c99358" stroke="#a5764b" stroke-width="5"/>'
        '<rect x="40" y="10" width="110" height="54" fill="#e2b57b" stroke="#a5764b" stroke-width="5"/>'),
    "cat": svg(200, 140,
        '<ellipse cx="100" cy="100" rx="70" ry="36" fill="#4a4e69"/>'
        '<circle cx="160" cy="70" r="30" fill="#4a4e69"/>'
        '<polygon points="140,50 146,20 160,44" fill="#4a4e69"/><polygon points="166,44 178,18 184,52" fill="#4a4e69"/>'
        '<circle cx="152" cy="68" r="5" fill="#ffd23f"/><circle cx="170" cy="68" r="5" fill="#ffd23f"/>'
        '<path d="M32 100 C0 90 10 50 30 60" fill="none" stroke="#4a4e69" stroke-width="12" stroke-linecap="round"/>'),
    "sunbeam": svg(420, 600,
        '<polygon points="120,0 300,0 420,600 0,600" fill="#fff3c4" opacity="0.45"/>'),
}

for name, text in PICTURES.items():
    with open(os.path.join(HERE, name + ".svg"), "w", encoding="utf-8") as f:
        f.write(text)
