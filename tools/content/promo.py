#!/usr/bin/python3
"""Draws the promotion tile's pictures for the promoted game, Plumwick (a plum-candle puzzle of ours).

    tools/content/promo.py

Writes content/settings/promo/poster.svg, the still the tile shows until the animation has
arrived, and content/settings/promo/plumwick.gif, the animation a store server would host under
the remote value OurNewAppGifURL (tests serve it over loopback). Every frame is an SVG drawn here
and rasterised by rsvg-convert; ImageMagick's convert joins the frames into a looping GIF. Both
pictures are our own drawing: no outside art goes in.
"""

import math
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "content", "settings", "promo")
SIZE = 200          # pixels of a frame, as large as the tile shows it
FRAMES = 12
DELAY_CS = 8        # hundredths of a second per frame: a flicker of about one second a loop
TILE = "#f4efe6"    # the tile's colour behind the GIF's corners (a GIF has no soft edges)


def icon(t, corners):
    """The icon at phase t in [0, 1): a plum with a lit wick on a violet square, and the name.

    corners: the colour of the square's rounded-off corners, or None to leave them clear.
    """
    bob = 4 * math.sin(2 * math.pi * t)                      # the plum bobs a little
    flicker = 1 + 0.12 * math.sin(4 * math.pi * t + 0.6)     # the flame breathes twice a loop
    sway = 5 * math.sin(2 * math.pi * t + 1.3)               # and leans with the draught
    glow = 0.30 + 0.12 * math.sin(4 * math.pi * t)
    sparkle = [(44, 58, 0.0), (158, 48, 0.33), (150, 118, 0.66)]
    spark_svg = ""
    for x, y, phase in sparkle:
        a = max(0.0, math.sin(2 * math.pi * (t + phase)))
        r = 3 + 4 * a
        spark_svg += (
            f'<path d="M{x} {y - r} L{x + r * 0.3} {y - r * 0.3} L{x + r} {y} L{x + r * 0.3} {y + r * 0.3} '
            f'L{x} {y + r} L{x - r * 0.3} {y + r * 0.3} L{x - r} {y} L{x - r * 0.3} {y - r * 0.3} Z" '
            f'fill="#fff6c9" opacity="{0.25 + 0.75 * a:.2f}"/>'
        )
    back = f'<rect width="{SIZE}" height="{SIZE}" fill="{corners}"/>' if corners else ""
    cy = 104 + bob
    fx, fy = 100 + sway * 0.4, cy - 62
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" viewBox="0 0 200 200">
  <defs>
    <linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#6c3bb0"/><stop offset="1" stop-color="#3a1f6e"/>
    </linearGradient>
    <radialGradient id="plum" cx="0.38" cy="0.35" r="0.75">
      <stop offset="0" stop-color="#c26bd6"/><stop offset="0.55" stop-color="#8b2f9e"/>
      <stop offset="1" stop-color="#4e1763"/>
    </radialGradient>
    <radialGradient id="flame" cx="0.5" cy="0.7" r="0.6">
      <stop offset="0" stop-color="#fff7c2"/><stop offset="0.5" stop-color="#ffc23d"/>
      <stop offset="1" stop-color="#ff7a1a"/>
    </radialGradient>
  </defs>
  {back}
  <rect x="4" y="4" width="192" height="192" rx="40" fill="url(#sky)"/>
  <circle cx="{fx:.1f}" cy="{fy:.1f}" r="34" fill="#ffd36b" opacity="{glow:.2f}"/>
  {spark_svg}
  <ellipse cx="100" cy="{cy + 50:.1f}" rx="44" ry="6" fill="#22113f" opacity="0.45"/>
  <path d="M100 {cy - 40:.1f} C 146 {cy - 46:.1f}, 150 {cy + 12:.1f}, 132 {cy + 34:.1f}
           C 118 {cy + 50:.1f}, 82 {cy + 50:.1f}, 68 {cy + 34:.1f}
           C 50 {cy + 12:.1f}, 54 {cy - 46:.1f}, 100 {cy - 40:.1f} Z" fill="url(#plum)"/>
  <path d="M100 {cy - 36:.1f} C 96 {cy - 10:.1f}, 96 {cy + 20:.1f}, 100 {cy + 44:.1f}"
        stroke="#5a1a6d" stroke-width="3" fill="none" opacity="0.6"/>
  <ellipse cx="82" cy="{cy - 18:.1f}" rx="9" ry="14" fill="#ffffff" opacity="0.35" transform="rotate(-20 82 {cy - 18:.1f})"/>
  <path d="M104 {cy - 40:.1f} C 116 {cy - 58:.1f}, 136 {cy - 58:.1f}, 144 {cy - 48:.1f}
           C 132 {cy - 38:.1f}, 114 {cy - 36:.1f}, 104 {cy - 40:.1f} Z" fill="#5fc46a"/>
  <path d="M100 {cy - 40:.1f} L {fx:.1f} {fy + 12:.1f}" stroke="#2b1a1a" stroke-width="4" stroke-linecap="round"/>
  <path d="M{fx:.1f} {fy - 20 * flicker:.1f}
           C {fx + 11:.1f} {fy - 6:.1f}, {fx + 9:.1f} {fy + 10:.1f}, {fx:.1f} {fy + 10:.1f}
           C {fx - 9:.1f} {fy + 10:.1f}, {fx - 11:.1f} {fy - 6:.1f}, {fx:.1f} {fy - 20 * flicker:.1f} Z"
        fill="url(#flame)"/>
  <text x="100" y="186" text-anchor="middle" font-family="DejaVu Sans" font-weight="bold" font-size="26"
        fill="#ffffff">Plumwick</text>
</svg>
"""


def convert_tool():
    # The real ImageMagick binary by its Debian name first.
    for name in ("convert-im6.q16", "convert"):
        found = shutil.which(name)
        if found:
            return found
    raise SystemExit("promo: ImageMagick's convert is missing (scripts/setup installs it)")


def main():
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, "poster.svg"), "w", encoding="utf-8") as f:
        f.write(icon(0.25, None))
    rsvg = shutil.which("rsvg-convert")
    if not rsvg:
        raise SystemExit("promo: rsvg-convert is missing (librsvg2-bin, scripts/setup installs it)")
    with tempfile.TemporaryDirectory() as tmp:
        pngs = []
        for i in range(FRAMES):
            svg = os.path.join(tmp, f"f{i:02d}.svg")
            png = os.path.join(tmp, f"f{i:02d}.png")
            with open(svg, "w", encoding="utf-8") as f:
                f.write(icon(i / FRAMES, TILE))
            subprocess.run([rsvg, "-o", png, svg], check=True)
            pngs.append(png)
        out = os.path.join(OUT, "plumwick.gif")
        subprocess.run([convert_tool(), "-delay", str(DELAY_CS), "-loop", "0", *pngs,
                        "-alpha", "off", "-layers", "OptimizeFrame", out], check=True)
    print(os.path.relpath(out, ROOT))
    return 0


if __name__ == "__main__":
    sys.exit(main())
