"""Shared helpers of the stage content tools: reading clip art, framing it, rendering it.

Two coordinate systems meet here:
- source units: the user units of the clip-art file after its own viewBox and transforms, as
  svgelements reports them with `reify=True`;
- canvas units: the 1080x1920 portrait reference of the game, origin at the LOWER left, y up.
  The picture box is the 1000x1000 square whose centre is (540, 1120) in canvas units (which is
  (540, 800) counted from the top).
"""

import copy
import math
import os
import subprocess
import tempfile

from lxml import etree
import svgelements as se

SVG_NS = "http://www.w3.org/2000/svg"
SHAPE_TAGS = {"path", "rect", "circle", "ellipse", "polygon", "polyline", "line"}

CANVAS_W, CANVAS_H = 1080, 1920
BOX_SIDE = 1000.0
BOX_LEFT = 40.0                 # canvas x of the picture box's left edge
BOX_TOP_FROM_TOP = 300.0        # the box's top edge, counted down from the top of the canvas
BOX_BOTTOM = CANVAS_H - BOX_TOP_FROM_TOP - BOX_SIDE   # 620: canvas y (up) of its lower edge
BOX_TOP = BOX_BOTTOM + BOX_SIDE                       # 1620

CLIP_ROOT = "/usr/share/openclipart/svg"
PACKAGE = "openclipart-svg"


def local(tag):
    return tag.split("}")[-1] if isinstance(tag, str) else ""


def package_version():
    out = subprocess.run(["dpkg-query", "-W", "-f=${Version}", PACKAGE],
                         capture_output=True, text=True, check=True)
    return f"{PACKAGE} {out.stdout.strip()}"


def parse_xml(path):
    parser = etree.XMLParser(remove_blank_text=False, huge_tree=True)
    return etree.parse(path, parser)


def leaves(tree):
    """Shape elements in document order, outside <defs>, <metadata> and the like."""
    out = []
    for el in tree.getroot().iter():
        if local(el.tag) not in SHAPE_TAGS:
            continue
        anc = el.getparent()
        hidden = False
        while anc is not None:
            if local(anc.tag) in {"defs", "metadata", "clipPath", "mask", "pattern", "symbol", "marker"}:
                hidden = True
                break
            anc = anc.getparent()
        if not hidden:
            out.append(el)
    return out


def source_size(path):
    """Width and height in px that svgelements gives the document (96 dpi)."""
    doc = se.SVG.parse(path, reify=True)
    return float(doc.width), float(doc.height)


def shape_bboxes(path):
    """{id or '#index': (x0, y0, x1, y1)} for every visible shape, in source units."""
    doc = se.SVG.parse(path, reify=True)
    out = {}
    index = 0
    for el in doc.elements():
        if not isinstance(el, se.Shape) or isinstance(el, se.SVG):
            continue
        bb = el.bbox()
        key = el.id if el.id else f"#{index}"
        index += 1
        if bb is None:
            continue
        out[key] = bb
    return out


def union(boxes):
    boxes = [b for b in boxes if b is not None]
    return (min(b[0] for b in boxes), min(b[1] for b in boxes),
            max(b[2] for b in boxes), max(b[3] for b in boxes))


def square_frame(box, page_w, page_h, pad=0.03, clip=True):
    """A square around `box`, clipped to the page unless told not to, and padded: (fx, fy, side)."""
    x0, y0, x1, y1 = box
    if clip:
        x0, y0 = max(x0, 0.0), max(y0, 0.0)
        x1, y1 = min(x1, page_w), min(y1, page_h)
    side = max(x1 - x0, y1 - y0) * (1.0 + 2 * pad)
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    return (cx - side / 2, cy - side / 2, side)


def to_canvas(frame, x, y):
    """Source point -> canvas point (origin lower left, y up)."""
    fx, fy, side = frame
    cx = BOX_LEFT + (x - fx) * BOX_SIDE / side
    cy_down = BOX_TOP_FROM_TOP + (y - fy) * BOX_SIDE / side
    return (cx, CANVAS_H - cy_down)


def canvas_to_box_px(x, y, px=1000):
    """Canvas point -> pixel of a `px`-wide render of the picture box (origin top left)."""
    s = px / BOX_SIDE
    return ((x - BOX_LEFT) * s, (BOX_TOP - y) * s)


def wrap(tree, frame, page_w, page_h):
    """The framed document: the original root, given px size, inside a square viewBox."""
    root = copy.deepcopy(tree.getroot())
    root.set("width", f"{page_w:.4f}")
    root.set("height", f"{page_h:.4f}")
    root.set("x", "0")
    root.set("y", "0")
    root.set("overflow", "visible")     # a nested <svg> clips to its page otherwise
    fx, fy, side = frame
    outer = etree.Element(f"{{{SVG_NS}}}svg", nsmap={None: SVG_NS})
    outer.set("version", "1.1")
    outer.set("width", "1000")
    outer.set("height", "1000")
    outer.set("viewBox", f"{fx:.4f} {fy:.4f} {side:.4f} {side:.4f}")
    outer.append(root)
    return etree.ElementTree(outer)


def strip_author_paths(tree):
    """Old authors' local paths travel in sodipodi/inkscape attributes; they don't ship."""
    for el in tree.getroot().iter():
        if not isinstance(el.tag, str):
            continue
        for name in list(el.attrib):
            n = local(name) if name.startswith("{") else name
            if n in {"docbase", "docname", "export-filename", "export-xdpi", "export-ydpi"} or \
               name.startswith("inkscape:export") or name.startswith("sodipodi:docbase"):
                del el.attrib[name]


def render(svg_path, png_path, px=1000, background="white"):
    cmd = ["rsvg-convert", "-w", str(px), "-h", str(px), "-o", png_path, svg_path]
    if background:
        cmd[1:1] = ["-b", background]
    subprocess.run(cmd, check=True)


def render_tree(tree, png_path, px=1000, background="white"):
    with tempfile.NamedTemporaryFile(suffix=".svg", delete=False) as f:
        tree.write(f, xml_declaration=True, encoding="utf-8")
        name = f.name
    try:
        render(name, png_path, px, background)
    finally:
        os.unlink(name)


def polyline_length(points):
    return sum(math.dist(points[i], points[i + 1]) for i in range(len(points) - 1))


def resample(points, count):
    """`count` points evenly spaced along a polyline."""
    total = polyline_length(points)
    if total == 0 or count < 2:
        return [points[0]] * max(count, 1)
    out = [points[0]]
    step = total / (count - 1)
    target = step
    acc = 0.0
    for i in range(len(points) - 1):
        a, b = points[i], points[i + 1]
        seg = math.dist(a, b)
        while seg > 0 and acc + seg >= target - 1e-9 and len(out) < count - 1:
            t = (target - acc) / seg
            out.append((a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t))
            target += step
        acc += seg
    out.append(points[-1])
    return out


def write_json(path, data):
    """JSON as a designer wants to read it: points and flat records such as keyframes or ranges
    on one line each, everything else indented."""
    import json
    import re
    text = json.dumps(data, ensure_ascii=False, indent=2)
    def flat(m):
        one = re.sub(r"\s*\n\s*", " ", m.group(0))
        one = one.replace("{ ", "{").replace(" }", "}").replace("[ ", "[").replace(" ]", "]")
        return one if len(one) <= 100 else m.group(0)
    text = re.sub(r"\[[^{}\[\]]*\]", flat, text)
    text = re.sub(r"\{[^{}\[\]]*\}", flat, text)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text + "\n")


STRAIGHT_ENOUGH = 0.75   # chord / length above which a part may be drawn as one straight stroke


def is_nearly_straight(line):
    """A string, pole, stick or stalk: a player may fairly draw it as one straight stroke."""
    length = polyline_length(line)
    return length > 0 and math.dist(line[0], line[-1]) / length >= STRAIGHT_ENOUGH
