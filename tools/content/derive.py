#!/usr/bin/python3
"""Derives a stage's picture pair and answer geometry from public-domain clip art.

    tools/content/derive.py [--refit] [ID ...]        (no ID: every content/stages/*.source.json)

Input is the stage's source record content/stages/NNN.source.json, of which a designer writes
"source" (path under the clip-art root), "removed" (element ids, or "#k" for the k-th shape in
document order, see leaves.py) and "answerLineFrom" (how to find the line the hint reveals), and optionally "clipToPage": false
when the art hangs over the edge of its page, and "areaFrom": "line" when the removed elements
run on hidden under others, so that the answer area fits the answer line instead, and
"removedFromBoth" for elements (a shared shadow) that must go from both pictures, and "pad"
(default 0.03) for more room around the art:
  {"method": "path",    "element": ID, "from": 0, "to": 1}  a stroke-only part: its own path
  {"method": "outline", "element": ID}                       a round part: its outer outline
  {"method": "band",    "element": ID}                       a filled band (handle, stem, stick):
                                                             the middle of its two long sides
  {"method": "points",  "points": [[x, y], ...]}             by hand, in the source's units
"guide": "finger" proposes a circling finger instead of an arrow as the navigation guide.
Output: content/stages/NNN.svg (without the part), NNN_ok.svg (complete), the rest of the source
record (package, creator, licence, frame), and in content/catalogue/NNN.json the answer line,
answer area, ranges and a first navigation guide, written only where the entry has none yet, or
with --refit. Captions are the designer's and are never touched.

A scene is a record with "pieces" in place of "source": several clip-art files and parts we
drew, in drawing order (the first at the bottom), each placed in scene units by a contact point:
  {"source": PATH, "at": {"src": [x, y] | "bc" | "c" | ..., "to": [X, Y]}, "scale": s,
   "flip": true, "removed": [...], "removedFromBoth": [...], "clipToPage": false, "inFrame": false}
  {"drawn": "<path d='...' .../>", "missing": true}      our own shapes, in scene units
  {"drawnFile": "content/stages/drawn/NNN_name.svg"}      the same, from a file of ours
"removed" names elements of that piece's own file; "missing": true takes out the whole piece.
Every id of piece k becomes "p{k}_id", references included. The frame is the square around the
pieces' own boxes, padded ("pad"), unless "fixedFrame": [x, y, side] gives it. "answerLineFrom"
names the piece it is measured on ("piece": k, in that piece's units), or gives "points" in
scene units. content/README.md has a worked example.

A file whose own licence element is not the public-domain dedication is refused.
"""

import sys
sys.dont_write_bytecode = True  # keep the tree free of __pycache__
import copy
import json
import math
import os
import re
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import svgstage as S  # noqa: E402
import svgelements as se  # noqa: E402
from lxml import etree  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
STAGES = os.path.join(ROOT, "content", "stages")
CATALOGUE = os.path.join(ROOT, "content", "catalogue")
PUBLIC_DOMAIN = "http://web.resource.org/cc/PublicDomain"
NS = {"cc": "http://web.resource.org/cc/", "dc": "http://purl.org/dc/elements/1.1/",
      "rdf": "http://www.w3.org/1999/02/22-rdf-syntax-ns#"}
LINE_POINTS = 20


class BadInput(Exception):
    pass


def stage_name(stage_id):
    return f"{stage_id:03d}"


def licence_of(tree):
    found = tree.getroot().findall(".//cc:Work/cc:license", NS) or tree.getroot().findall(".//cc:license", NS)
    for el in found:
        res = el.get(f"{{{NS['rdf']}}}resource")
        if res:
            return res
    return ""


def text_of(tree, path):
    el = tree.getroot().find(path, NS)
    if el is None:
        return ""
    return " ".join("".join(el.itertext()).split())


def name_leaves(tree):
    """Gives every id-less shape the id 'leafK' so that svgelements and lxml agree on names."""
    for k, leaf in enumerate(S.leaves(tree)):
        if not leaf.get("id"):
            leaf.set("id", f"leaf{k}")


def resolve(tree, ref):
    if ref.startswith("#"):
        shapes = S.leaves(tree)
        k = int(ref[1:])
        if k >= len(shapes):
            raise BadInput(f"'removed' names {ref} but the file has {len(shapes)} shapes")
        return shapes[k]
    found = tree.getroot().xpath("//*[@id=$i]", i=ref)
    if not found:
        raise BadInput(f"no element with id '{ref}'")
    return found[0]


def shapes_under(el):
    if S.local(el.tag) in S.SHAPE_TAGS:
        return [el]
    return [e for e in el.iter() if S.local(e.tag) in S.SHAPE_TAGS]


def parse_reified(tree):
    with tempfile.NamedTemporaryFile(suffix=".svg", delete=False) as f:
        tree.write(f, xml_declaration=True, encoding="utf-8")
        name = f.name
    try:
        doc = se.SVG.parse(name, reify=True)
    finally:
        os.unlink(name)
    return doc


def element_path(doc, ref):
    for el in doc.elements():
        if isinstance(el, se.Shape) and el.id == ref:
            return el if isinstance(el, se.Path) else se.Path(el)
    raise BadInput(f"answerLineFrom names '{ref}', which is not a shape")


def flatten(path, per_segment=16):
    """The longest subpath of `path` as a polyline. Sampling each segment on its own keeps
    svgelements from measuring arc lengths, which it does very slowly without numpy."""
    subpaths, current = [], []
    for seg in path.segments():
        if isinstance(seg, se.Move):
            if len(current) > 1:
                subpaths.append(current)
            current = [(float(seg.end.x), float(seg.end.y))]
            continue
        for i in range(1, per_segment + 1):
            p = seg.point(i / per_segment)
            current.append((float(p.x), float(p.y)))
    if len(current) > 1:
        subpaths.append(current)
    if not subpaths:
        raise BadInput("answerLineFrom names a shape without outline")
    return max(subpaths, key=S.polyline_length)


def sample(path, count, t0=0.0, t1=1.0):
    """`count` points from fraction t0 to t1 of the path's length."""
    line = S.resample(flatten(path), 400)
    a, b = int(round(t0 * 399)), int(round(t1 * 399))
    return S.resample(line[a:b + 1], count)


def band_midline(path):
    """The middle line of a filled band: split its outline into the two chains that run side by
    side (small gap relative to their length) and average them."""
    n = 240
    ring = sample(path, n + 1)[:-1]

    def split(i, j):
        a = [ring[k % n] for k in range(i, j + 1)]
        b = [ring[k % n] for k in range(j, i + n + 1)][::-1]
        ra, rb = S.resample(a, 24), S.resample(b, 24)
        mid = [((p[0] + q[0]) / 2, (p[1] + q[1]) / 2) for p, q in zip(ra, rb)]
        length = S.polyline_length(mid)
        if length <= 0:
            return None
        gap = sum(math.dist(p, q) for p, q in zip(ra, rb)) / len(ra)
        return (gap / length, i, j, mid)

    # A coarse search over the ways to cut the outline in two, then a fine one around the best.
    best = min(filter(None, (split(i, j) for i in range(0, n, 4) for j in range(i + 12, i + n - 12, 4))),
               key=lambda c: c[0])
    _, bi, bj, _ = best
    fine = filter(None, (split(i, j) for i in range(bi - 4, bi + 5) for j in range(bj - 4, bj + 5)
                         if 12 <= j - i <= n - 12))
    return min([best, *fine], key=lambda c: c[0])[3]


def answer_line_source(doc, line_def):
    method = line_def.get("method")
    if method == "points":
        pts = [tuple(map(float, p)) for p in line_def.get("points", [])]
        if len(pts) < 2:
            raise BadInput("answerLineFrom.points needs at least two points")
        return pts
    if "element" not in line_def:
        raise BadInput(f"answerLineFrom.method '{method}' needs an 'element'")
    path = element_path(doc, line_def["element"])
    if method == "path":
        return sample(path, 120, float(line_def.get("from", 0)), float(line_def.get("to", 1)))
    if method == "outline":
        return sample(path, 120)
    if method == "band":
        return band_midline(path)
    raise BadInput(f"answerLineFrom.method must be path, outline, band or points, not '{method}'")


def grow_box(box, margin_min=60.0, share=0.15):
    x0, y0, x1, y1 = box
    m = max(margin_min, share * max(x1 - x0, y1 - y0))
    x0, x1 = max(0.0, x0 - m), min(float(S.CANVAS_W), x1 + m)
    y0, y1 = max(0.0, y0 - m), min(float(S.CANVAS_H), y1 + m)
    return [[x0, y0], [x1, y0], [x1, y1], [x0, y1]]


def propose_guide(area, kind):
    """A first guide for a new stage: a finger circling the area's middle, or an arrow beside the
    area, on the side towards the middle of the screen, pointing at it."""
    xs, ys = [p[0] for p in area], [p[1] for p in area]
    cx, cy = (min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2
    if kind == "finger":
        return {"kind": "finger", "center": [round(cx), round(cy)], "radius": 90}
    if cx < S.CANVAS_W / 2:
        return {"kind": "arrow", "position": [round(min(max(xs) + 70, 1000)), round(cy)], "rotation": 180}
    return {"kind": "arrow", "position": [round(max(min(xs) - 70, 80)), round(cy)], "rotation": 0}


def fit_range(v):
    return {"min": round(max(0.0, 0.6 * v - 20), 1), "max": round(1.5 * v + 40, 1)}


def rounded(points):
    return [[round(x, 1), round(y, 1)] for x, y in points]


def derive(stage_id, refit):
    name = stage_name(stage_id)
    record_path = os.path.join(STAGES, f"{name}.source.json")
    try:
        with open(record_path, encoding="utf-8") as f:
            record = json.load(f)
    except (OSError, json.JSONDecodeError) as e:
        raise BadInput(f"{record_path}: {e}")
    if "pieces" in record:
        return derive_scene(stage_id, record, record_path, refit)
    for key in ("source", "removed", "answerLineFrom"):
        if key not in record:
            raise BadInput(f"{record_path}: field '{key}' is missing")
    src = os.path.join(S.CLIP_ROOT, record["source"])
    if not os.path.isfile(src):
        raise BadInput(f"{record_path}: source '{record['source']}' is not in {S.CLIP_ROOT}")
    original = S.parse_xml(src)
    licence = licence_of(original)
    if licence != PUBLIC_DOMAIN:
        raise BadInput(f"{record_path}: {record['source']} says licence '{licence}', not public domain")

    named = copy.deepcopy(original)
    name_leaves(named)
    doc = parse_reified(named)
    boxes = {}
    for el in doc.elements():
        if isinstance(el, se.Shape) and not isinstance(el, se.SVG) and el.id:
            bb = el.bbox()
            if bb is not None:
                boxes[el.id] = bb
    page_w, page_h = float(doc.width), float(doc.height)
    # Some art hangs over its page (the mug's handle): "clipToPage": false keeps all of it.
    # "pad" (share of the art's size on each side, 0.03 by default) leaves room around it, as
    # for steam above a mug.
    frame = S.square_frame(S.union(boxes.values()), page_w, page_h, pad=float(record.get("pad", 0.03)),
                           clip=record.get("clipToPage", True))

    # "#k" counts shapes in the untouched file, so every name is looked up before anything goes.
    # An answer line may name its element "#k" as "removed" does: the parsed picture knows that
    # shape by the id name_leaves gave it.
    line_def = dict(record["answerLineFrom"])
    if str(line_def.get("element", "")).startswith("#"):
        line_def["element"] = resolve(named, line_def["element"]).get("id")
    MARK = "drawfix-part"
    for ref in record["removed"]:
        resolve(named, ref).set(MARK, "part")
    # Elements that belong to the part and to what stays (a shadow under both the candy and its
    # stick) go from both pictures, so that they differ only in the part.
    for el in [resolve(named, ref) for ref in record.get("removedFromBoth", [])]:
        el.getparent().remove(el)
    before = copy.deepcopy(named)
    part_boxes = []
    for el in before.getroot().xpath(f"//*[@{MARK}]"):
        part_boxes += [boxes[s.get("id")] for s in shapes_under(el) if s.get("id") in boxes]
        el.getparent().remove(el)
    for el in named.getroot().xpath(f"//*[@{MARK}]"):
        del el.attrib[MARK]
    if not part_boxes:
        raise BadInput(f"{record_path}: 'removed' names nothing visible")

    # The shipped files keep the art as its author drew it: ids we added for analysis come off.
    for tree in (before, named):
        for el in tree.getroot().iter():
            if isinstance(el.tag, str) and (el.get("id") or "").startswith("leaf") and \
               el.get("id")[4:].isdigit():
                del el.attrib["id"]
        S.strip_author_paths(tree)
    S.wrap(before, frame, page_w, page_h).write(os.path.join(STAGES, f"{name}.svg"),
                                                xml_declaration=True, encoding="utf-8")
    S.wrap(named, frame, page_w, page_h).write(os.path.join(STAGES, f"{name}_ok.svg"),
                                               xml_declaration=True, encoding="utf-8")

    line_src = answer_line_source(doc, line_def)
    line = S.resample([S.to_canvas(frame, x, y) for x, y in line_src], LINE_POINTS)
    corners = [S.to_canvas(frame, b[0], b[1]) for b in part_boxes] + \
              [S.to_canvas(frame, b[2], b[3]) for b in part_boxes]
    if record.get("areaFrom") == "line":
        # The part runs on hidden under its neighbour (the lollipop's stick inside the candy):
        # fit the area to the line, which shows only what the player sees.
        corners = line
    part = (min(p[0] for p in corners), min(p[1] for p in corners),
            max(p[0] for p in corners), max(p[1] for p in corners))

    record.pop("title", None)
    record.update({
        "package": S.package_version(),
        # Titles are often copied from another drawing (the mug says "book_01"): kept as found.
        "title_in_file": text_of(original, ".//cc:Work/dc:title"),
        "creator": text_of(original, ".//cc:Work/dc:creator"),
        "licence_in_file": licence,
        "frame": [round(v, 4) for v in frame],
    })
    S.write_json(record_path, record)

    fit_entry(stage_id, record, line, part, refit)
    print(f"derive: stage {name}: {record['source']} minus {', '.join(record['removed'])}")


def fit_entry(stage_id, record, line, part, refit):
    """Fills in the catalogue entry's geometry from the answer line and the part's box (canvas
    units), leaving what a designer has tuned unless asked to refit."""
    name = stage_name(stage_id)
    cat_path = os.path.join(CATALOGUE, f"{name}.json")
    entry = {"id": stage_id}
    if os.path.exists(cat_path):
        with open(cat_path, encoding="utf-8") as f:
            entry = json.load(f)
    xs, ys = [p[0] for p in line], [p[1] for p in line]
    fitted = {
        "answerArea": rounded(grow_box(part)),
        "answerLine": rounded(line),
        "distanceRange": fit_range(S.polyline_length(line)),
        "widthRange": fit_range(max(xs) - min(xs)),
        "heightRange": fit_range(max(ys) - min(ys)),
    }
    if S.is_nearly_straight(line):
        # A straight stroke along a wavy string is thinner across than the string: the smaller
        # side of the box may go down to nothing.
        thin = "widthRange" if max(xs) - min(xs) < max(ys) - min(ys) else "heightRange"
        fitted[thin]["min"] = 0.0
    fitted["navigation"] = propose_guide(fitted["answerArea"], record.get("guide", "arrow"))
    for key, value in fitted.items():
        if refit or key not in entry:
            entry[key] = value
    os.makedirs(CATALOGUE, exist_ok=True)
    S.write_json(cat_path, entry)


# ---- scenes: a stage composed of several pieces ----------------------------------------------

ANCHORS = {"tl": (0, 0), "tc": (0.5, 0), "tr": (1, 0), "cl": (0, 0.5), "c": (0.5, 0.5),
           "cr": (1, 0.5), "bl": (0, 1), "bc": (0.5, 1), "br": (1, 1)}
XLINK = "http://www.w3.org/1999/xlink"
MARK = "drawfix-part"
NAMED = "drawfix-named"
URL_REF = re.compile(r"url\(\s*(['\"]?)#([^)'\"\s]+)\1\s*\)")


def safe_path(base, rel, what):
    """`rel` resolved under `base`; a record naming a file outside it (absolute, or climbing out
    with ..) is refused rather than read."""
    if not isinstance(rel, str) or not rel or os.path.isabs(rel) or \
       ".." in rel.replace("\\", "/").split("/"):
        raise BadInput(f"{what} '{rel}' must be a relative path under {base}")
    path = os.path.join(base, rel)
    if not os.path.isfile(path):
        raise BadInput(f"{what} '{rel}' is not in {base}")
    return path


class Piece:
    """One piece of a scene: its own tree, the boxes of its shapes in its own units, and where it
    goes in the scene (x -> a*x + e, y -> d*y + f)."""

    def __init__(self, k, entry, where):
        self.k, self.entry, self.where = k, entry, where
        self.drawn = "source" not in entry
        kinds = [key for key in ("source", "drawn", "drawnFile") if key in entry]
        if len(kinds) != 1:
            raise BadInput(f"{where}: a piece names exactly one of 'source', 'drawn' or 'drawnFile'")
        self.original = None
        if "source" in entry:
            self.original = S.parse_xml(safe_path(S.CLIP_ROOT, entry["source"], f"{where}: source"))
            self.licence = licence_of(self.original)
            if self.licence != PUBLIC_DOMAIN:
                raise BadInput(f"{where}: {entry['source']} says licence '{self.licence}', not public domain")
            tree = self.original
        elif "drawnFile" in entry:
            tree = S.parse_xml(safe_path(ROOT, entry["drawnFile"], f"{where}: drawnFile"))
        else:
            try:
                g = etree.fromstring(f'<g xmlns="{S.SVG_NS}" xmlns:xlink="{XLINK}">{entry["drawn"]}</g>')
            except etree.XMLSyntaxError as e:
                raise BadInput(f"{where}: 'drawn' is not well-formed SVG markup: {e}")
            tree = etree.ElementTree(g)
        self.tree = copy.deepcopy(tree)
        for i, leaf in enumerate(S.leaves(self.tree)):
            if not leaf.get("id"):
                leaf.set("id", f"leaf{i}")
                leaf.set(NAMED, "1")
        if S.local(self.tree.getroot().tag) == "svg":
            self.doc = parse_reified(self.tree)
            self.page = (float(self.doc.width), float(self.doc.height))
        else:
            # Markup in scene units: measured as a document of its own, with no page to clip to.
            holder = etree.Element(f"{{{S.SVG_NS}}}svg", nsmap={None: S.SVG_NS, "xlink": XLINK})
            holder.append(copy.deepcopy(self.tree.getroot()))
            self.doc = parse_reified(etree.ElementTree(holder))
            self.page = None
        self.boxes = {}
        for el in self.doc.elements():
            if isinstance(el, se.Shape) and not isinstance(el, se.SVG) and el.id:
                bb = el.bbox()
                if bb is not None:
                    self.boxes[el.id] = bb
        if not self.boxes:
            raise BadInput(f"{where}: has nothing visible")
        x0, y0, x1, y1 = S.union(self.boxes.values())
        if self.page and entry.get("clipToPage", True):
            x0, y0 = max(x0, 0.0), max(y0, 0.0)
            x1, y1 = min(x1, self.page[0]), min(y1, self.page[1])
        self.art = (x0, y0, x1, y1)
        self.place()

    def place(self):
        entry, where = self.entry, self.where
        try:
            s = float(entry.get("scale", 1))
        except (TypeError, ValueError):
            s = 0
        if s <= 0:
            raise BadInput(f"{where}: 'scale' must be a positive number")
        at = entry.get("at", {"src": [0, 0], "to": [0, 0]})
        src, to = at.get("src", [0, 0]) if isinstance(at, dict) else None, \
            at.get("to") if isinstance(at, dict) else None
        if isinstance(src, str):
            if src not in ANCHORS:
                raise BadInput(f"{where}: at.src '{src}' must be a point [x, y] or one of {', '.join(ANCHORS)}")
            u, v = ANCHORS[src]
            x0, y0, x1, y1 = self.art
            src = [x0 + u * (x1 - x0), y0 + v * (y1 - y0)]
        for name, p in (("src", src), ("to", to)):
            if not (isinstance(p, list) and len(p) == 2 and all(isinstance(c, (int, float)) for c in p)):
                raise BadInput(f"{where}: at.{name} must be a point [x, y]")
        a = -s if entry.get("flip") else s
        # The contact point of the piece lands exactly on the scene point, mirrored about it.
        self.matrix = (a, s, to[0] - a * src[0], to[1] - s * src[1])

    def to_scene(self, x, y):
        a, d, e, f = self.matrix
        return (a * x + e, d * y + f)

    def box_to_scene(self, box):
        (xa, ya), (xb, yb) = self.to_scene(box[0], box[1]), self.to_scene(box[2], box[3])
        return (min(xa, xb), min(ya, yb), max(xa, xb), max(ya, yb))

    def credit(self):
        out = {}
        if self.original is not None:
            out = {"package": S.package_version(),
                   "title_in_file": text_of(self.original, ".//cc:Work/dc:title"),
                   "creator": text_of(self.original, ".//cc:Work/dc:creator"),
                   "licence_in_file": self.licence}
        else:
            out = {"drawn_by": "DrawFix"}
        out["placed"] = [round(v, 2) for v in self.box_to_scene(self.art)]
        return out


def prefix_ids(root, prefix):
    """Every id of a piece gets the piece's prefix, and so does every reference to one, so that
    two pieces' linearGradient1234 stay two gradients."""
    hrefs = {"href", f"{{{XLINK}}}href"}
    for el in root.iter():
        if not isinstance(el.tag, str):
            continue
        for name, value in list(el.attrib.items()):
            if name == "id":
                el.set(name, prefix + value)
            elif name in hrefs and value.startswith("#"):
                el.set(name, "#" + prefix + value[1:])
            elif "url(" in value:
                el.set(name, URL_REF.sub(lambda m: f"url(#{prefix}{m.group(2)})", value))
        if S.local(el.tag) == "style" and el.text and "url(" in el.text:
            el.text = URL_REF.sub(lambda m: f"url(#{prefix}{m.group(2)})", el.text)


def derive_scene(stage_id, record, record_path, refit):
    name = stage_name(stage_id)
    entries = record["pieces"]
    if not isinstance(entries, list) or not entries or not all(isinstance(p, dict) for p in entries):
        raise BadInput(f"{record_path}: 'pieces' must be a non-empty list of pieces")
    if "answerLineFrom" not in record:
        raise BadInput(f"{record_path}: field 'answerLineFrom' is missing")
    pieces = [Piece(k, entry, f"{record_path}: piece {k} ({entry.get('source') or entry.get('drawnFile') or 'drawn'})")
              for k, entry in enumerate(entries)]

    # The line is measured on each piece's own shapes, before any id changes.
    line_def = record["answerLineFrom"]
    if "piece" in line_def:
        k = line_def["piece"]
        if not isinstance(k, int) or not 0 <= k < len(pieces):
            raise BadInput(f"{record_path}: answerLineFrom.piece must be a piece number 0..{len(pieces) - 1}")
        own = dict(line_def)
        if str(own.get("element", "")).startswith("#"):
            # "#k" names the k-th shape of that piece's file, as in 'removed'.
            try:
                own["element"] = resolve(pieces[k].tree, own["element"]).get("id")
            except BadInput as e:
                raise BadInput(f"{record_path}: answerLineFrom: {e}")
        line_src = [pieces[k].to_scene(x, y) for x, y in answer_line_source(pieces[k].doc, own)]
    elif line_def.get("method") == "points":
        line_src = answer_line_source(None, line_def)     # already in scene units
    else:
        raise BadInput(f"{record_path}: answerLineFrom needs a 'piece' for method '{line_def.get('method')}'")
    if "fixedFrame" in record:
        fixed = record["fixedFrame"]
        if not (isinstance(fixed, list) and len(fixed) == 3 and all(isinstance(v, (int, float)) for v in fixed)
                and fixed[2] > 0):
            raise BadInput(f"{record_path}: 'fixedFrame' must be [x, y, side] in scene units")
        frame = tuple(float(v) for v in fixed)
    else:
        framed = [p.box_to_scene(p.art) for p in pieces if p.entry.get("inFrame", True)]
        if not framed:
            raise BadInput(f"{record_path}: every piece says inFrame false")
        frame = S.square_frame(S.union(framed), 0, 0, pad=float(record.get("pad", 0.03)), clip=False)

    outer = etree.Element(f"{{{S.SVG_NS}}}svg", nsmap={None: S.SVG_NS, "xlink": XLINK})
    outer.set("version", "1.1")
    outer.set("width", "1000")
    outer.set("height", "1000")
    fx, fy, side = frame
    outer.set("viewBox", f"{fx:.4f} {fy:.4f} {side:.4f} {side:.4f}")
    part_boxes, removed_names = [], []
    for p in pieces:
        entry, tree = p.entry, p.tree
        # "#k" counts shapes in the piece's untouched file, so every name is looked up before
        # anything goes.
        try:
            marked = [resolve(tree, ref) for ref in entry.get("removed", [])]
            both = [resolve(tree, ref) for ref in entry.get("removedFromBoth", [])]
        except BadInput as e:
            raise BadInput(f"{p.where}: {e}")
        if entry.get("missing"):
            marked.append(tree.getroot())
        for el in marked:
            el.set(MARK, "part")
        for el in both:
            if el.getparent() is None:
                raise BadInput(f"{p.where}: 'removedFromBoth' cannot take the whole piece")
            el.getparent().remove(el)
        for el in tree.getroot().xpath(f"//*[@{MARK}]"):
            part_boxes += [p.box_to_scene(p.boxes[s.get("id")]) for s in shapes_under(el) if s.get("id") in p.boxes]
        removed_names += [f"piece {p.k} {ref}" for ref in entry.get("removed", [])] + \
            ([f"piece {p.k}"] if entry.get("missing") else [])
        for el in tree.getroot().iter():
            if isinstance(el.tag, str) and el.get(NAMED):
                del el.attrib["id"]
                del el.attrib[NAMED]
        root = tree.getroot()
        prefix_ids(root, f"p{p.k}_")
        if p.page:
            root.set("width", f"{p.page[0]:.4f}")
            root.set("height", f"{p.page[1]:.4f}")
            root.set("x", "0")
            root.set("y", "0")
            root.set("overflow", "visible")     # a nested <svg> clips to its page otherwise
        holder = etree.SubElement(outer, f"{{{S.SVG_NS}}}g")
        holder.set("id", f"piece{p.k}")
        holder.set("transform", "matrix({:.6g} 0 0 {:.6g} {:.6g} {:.6g})".format(*p.matrix))
        holder.append(root)
    if not part_boxes:
        raise BadInput(f"{record_path}: no piece has 'removed' elements or 'missing': true that are visible")

    after = etree.ElementTree(outer)
    before = copy.deepcopy(after)
    for el in before.getroot().xpath(f"//*[@{MARK}]"):
        el.getparent().remove(el)
    for el in after.getroot().xpath(f"//*[@{MARK}]"):
        del el.attrib[MARK]
    for tree in (before, after):
        S.strip_author_paths(tree)
    before.write(os.path.join(STAGES, f"{name}.svg"), xml_declaration=True, encoding="utf-8")
    after.write(os.path.join(STAGES, f"{name}_ok.svg"), xml_declaration=True, encoding="utf-8")

    line = S.resample([S.to_canvas(frame, x, y) for x, y in line_src], LINE_POINTS)
    corners = [S.to_canvas(frame, b[0], b[1]) for b in part_boxes] + \
              [S.to_canvas(frame, b[2], b[3]) for b in part_boxes]
    if record.get("areaFrom") == "line":
        corners = line
    part = (min(p[0] for p in corners), min(p[1] for p in corners),
            max(p[0] for p in corners), max(p[1] for p in corners))

    for p in pieces:
        p.entry.update(p.credit())
    record["package"] = S.package_version()
    record["frame"] = [round(v, 4) for v in frame]
    S.write_json(record_path, record)
    fit_entry(stage_id, record, line, part, refit)
    print(f"derive: stage {name}: scene of {len(pieces)} pieces minus {', '.join(removed_names)}")


def main(argv):
    refit = "--refit" in argv
    args = [a for a in argv[1:] if a != "--refit"]
    try:
        ids = [int(a) for a in args] if args else sorted(
            int(f.split(".")[0]) for f in os.listdir(STAGES) if f.endswith(".source.json"))
    except ValueError:
        print("usage: derive.py [--refit] [ID ...]   (ID: a stage id such as 7)", file=sys.stderr)
        return 2
    try:
        for stage_id in ids:
            derive(stage_id, refit)
    except BadInput as e:
        print(f"derive: {e}", file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
