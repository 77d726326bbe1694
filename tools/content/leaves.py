#!/usr/bin/python3
"""Contact sheet of a clip-art file: one tile per shape, that shape painted magenta.

    tools/content/leaves.py food/beverages/mug.svg /tmp/mug-leaves.png

Each tile is labelled with the leaf index and id, the names that a stage recipe's "remove"
list takes. Use it to find which elements make up the part a stage leaves out.
"""

import sys
sys.dont_write_bytecode = True  # keep the tree free of __pycache__
import copy
import os
import sys
import tempfile

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import svgstage as S  # noqa: E402

TILE = 220


def main(argv):
    if len(argv) != 3:
        print("usage: leaves.py SOURCE.svg OUT.png   (SOURCE relative to the clip-art root or absolute)",
              file=sys.stderr)
        return 2
    src = argv[1] if os.path.isabs(argv[1]) else os.path.join(S.CLIP_ROOT, argv[1])
    if not os.path.isfile(src):
        print(f"leaves: no such file: {src}", file=sys.stderr)
        return 2
    tree = S.parse_xml(src)
    page_w, page_h = S.source_size(src)
    frame = S.square_frame(S.union(S.shape_bboxes(src).values()), page_w, page_h)
    count = len(S.leaves(tree))
    cols = 6
    rows = (count + cols - 1) // cols
    sheet = Image.new("RGB", (cols * TILE, rows * (TILE + 16)), "white")
    draw = ImageDraw.Draw(sheet)
    with tempfile.TemporaryDirectory() as tmp:
        for i in range(count):
            t = copy.deepcopy(tree)
            leaf = S.leaves(t)[i]
            leaf.set("style", "fill:#ff00ff;stroke:#ff00ff;stroke-width:2;opacity:1")
            leaf.attrib.pop("fill", None)
            leaf.attrib.pop("stroke", None)
            png = os.path.join(tmp, f"{i}.png")
            S.render_tree(S.wrap(t, frame, page_w, page_h), png, px=TILE)
            x, y = (i % cols) * TILE, (i // cols) * (TILE + 16)
            sheet.paste(Image.open(png).convert("RGB"), (x, y + 16))
            draw.text((x + 4, y + 2), f"#{i} {leaf.get('id', '')}", fill="black")
    sheet.save(argv[2])
    print(f"leaves: {count} shapes -> {argv[2]}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
