#!/usr/bin/python3
"""Writes the animated before-states of the first stages into content/gifanimation/.

    tools/content/animations.py

Each animation is a keyframe template (NNN_Before.json, format in content/README.md) whose
layers are either the stage's own picture (balloons sway, the bicycle rocks) or a wisp drawn
here (steam over the mug, smoke from the blown-out candle). Anchors such as the mug's rim are
measured on the source art, so re-deriving a stage with another frame keeps them in place.
Run tools/content/derive.py first; tools/content/check shows the frames.
"""

import sys
sys.dont_write_bytecode = True  # keep the tree free of __pycache__
import json  # noqa: E402
import os  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import derive  # noqa: E402
import svgstage as S  # noqa: E402

OUT = os.path.join(derive.ROOT, "content", "gifanimation")


def anchor(stage_id, element, where):
    """A point of an element's bbox in canvas units: where is 'top', 'bottom' or 'centre'."""
    with open(os.path.join(derive.STAGES, f"{stage_id:03d}.source.json"), encoding="utf-8") as f:
        record = json.load(f)
    tree = S.parse_xml(os.path.join(S.CLIP_ROOT, record["source"]))
    derive.name_leaves(tree)
    for el in derive.parse_reified(tree).elements():
        if getattr(el, "id", None) == element:
            x0, y0, x1, y1 = el.bbox()
            y = {"top": y0, "bottom": y1, "centre": (y0 + y1) / 2}[where]
            return S.to_canvas(record["frame"], (x0 + x1) / 2, y)
    raise SystemExit(f"animations: stage {stage_id} has no element {element}")


def box(p):
    """Canvas point -> user unit of a layer SVG, which spans the picture box from its top left."""
    return (p[0] - S.BOX_LEFT, S.BOX_TOP - p[1])


def wisp_svg(paths, colour, width):
    body = "\n".join(
        f'  <path d="{d}" fill="none" stroke="{colour}" stroke-width="{width}" '
        f'stroke-linecap="round" stroke-linejoin="round"/>' for d in paths)
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<!-- Drawn for DrawFix; same 1000x1000 frame as the stage pictures. -->\n'
            '<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width="1000" height="1000" '
            f'viewBox="0 0 1000 1000">\n{body}\n</svg>\n')


def curl(x, y, height, sway):
    """An S-shaped wisp rising `height` units from (x, y), in layer units (y down)."""
    h = height / 3
    return (f"M {x:.0f} {y:.0f} C {x - sway:.0f} {y - h:.0f} {x + sway:.0f} {y - h:.0f} {x:.0f} {y - 1.5 * h:.0f} "
            f"S {x - sway:.0f} {y - 2.6 * h:.0f} {x:.0f} {y - height:.0f}")


def write(name, data):
    path = os.path.join(OUT, name)
    if not isinstance(data, str):
        S.write_json(path, data)
        return
    with open(path, "w", encoding="utf-8") as f:
        f.write(data)


def rising(duration, rise, peak, late=False):
    """Keys of a wisp that fades in while it rises `rise` units and fades out at the top. A late
    wisp runs half a loop behind, so two of them take turns; its two keys at mid-loop make the
    jump back to the start while it is invisible."""
    d = duration
    if not late:
        return [{"t": 0, "y": 0, "alpha": 0}, {"t": d / 2, "y": rise / 2, "alpha": peak},
                {"t": d, "y": rise, "alpha": 0}]
    return [{"t": 0, "y": rise / 2, "alpha": peak}, {"t": d / 2, "y": rise, "alpha": 0},
            {"t": d / 2, "y": 0, "alpha": 0}, {"t": d, "y": rise / 2, "alpha": peak}]


def main():
    os.makedirs(OUT, exist_ok=True)

    # 001: the three balloons sway on their strings, pivoting where the strings end.
    left, right = anchor(1, "path10369", "bottom"), anchor(1, "path7211", "bottom")
    write("001_Before.json", {
        "duration": 3.2, "loop": True, "backdrop": "#FFFFFF",
        "layers": [{"image": "stages/001", "pivot": [round((left[0] + right[0]) / 2), round(min(left[1], right[1]))],
                    "ease": "sine", "keys": [
                        {"t": 0, "rotation": 0, "y": 0}, {"t": 0.8, "rotation": 2.5, "y": 6},
                        {"t": 1.6, "rotation": 0, "y": 0}, {"t": 2.4, "rotation": -2.5, "y": 6},
                        {"t": 3.2, "rotation": 0, "y": 0}]}]})

    # 002: steam rises from the mug in two wisps that take turns.
    rim = box(anchor(2, "path1090", "top"))
    a = [curl(rim[0] - 80, rim[1] - 20, 90, 18), curl(rim[0] + 70, rim[1] - 15, 100, 20)]
    b = [curl(rim[0] - 5, rim[1] - 25, 110, 22)]
    write("002_Before_steam_a.svg", wisp_svg(a, "#b9c3cc", 12))
    write("002_Before_steam_b.svg", wisp_svg(b, "#b9c3cc", 12))
    write("002_Before.json", {
        "duration": 2.0, "loop": True,
        "layers": [{"image": "gifanimation/002_Before_steam_a", "ease": "linear", "keys": rising(2.0, 40, 0.9)},
                   {"image": "gifanimation/002_Before_steam_b", "ease": "linear", "keys": rising(2.0, 40, 0.9, late=True)}]})

    # 003: without its front wheel the bicycle rocks on the back one, nose down onto the fork.
    contact = anchor(3, "path4098", "bottom")
    write("003_Before.json", {
        "duration": 2.4, "loop": True, "backdrop": "#FFFFFF",
        "layers": [{"image": "stages/003", "pivot": [round(contact[0]), round(contact[1])], "ease": "sine", "keys": [
            {"t": 0, "rotation": 0}, {"t": 0.7, "rotation": -4}, {"t": 1.3, "rotation": 0},
            {"t": 1.55, "rotation": -1}, {"t": 1.8, "rotation": 0}, {"t": 2.4, "rotation": 0}]}]})

    # 032: a thin smoke curl from the blown-out wick.
    wick = box(anchor(32, "path11", "top"))
    write("032_Before_smoke.svg", wisp_svg([curl(wick[0], wick[1] - 4, 120, 14)], "#a9aeb3", 6))
    write("032_Before.json", {
        "duration": 2.6, "loop": True,
        "layers": [{"image": "gifanimation/032_Before_smoke", "pivot": [round(wick[0] + S.BOX_LEFT),
                                                                       round(S.BOX_TOP - wick[1])],
                    "ease": "linear", "keys": rising(2.6, 40, 0.8)}]})
    print(f"animations: wrote 001, 002, 003 and 032 into {OUT}")


if __name__ == "__main__":
    main()
