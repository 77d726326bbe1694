#!/usr/bin/python3
"""Rewrites the stage table of content/CREDITS.md from the per-stage source records.

    tools/content/credits.py

Only the part between the two "stage credits" marker lines is replaced; the rest of the file is
written by hand. Stages without a source record (drawn for the game) are listed as our own; a
scene gets one row per piece, its clip art credited as any stage's and the parts we drew as ours.
"""

import sys
sys.dont_write_bytecode = True  # keep the tree free of __pycache__
import json  # noqa: E402
import os  # noqa: E402
import re  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
CREDITS = os.path.join(ROOT, "content", "CREDITS.md")
BEGIN, END = "<!-- stage credits: begin -->", "<!-- stage credits: end -->"


def creator(text):
    # Some files give an e-mail address beside the name; the name is the credit.
    return re.sub(r"\s*\([^)]*@[^)]*\)", "", text).strip() or "unknown"


def table(content=os.path.join(ROOT, "content")):
    cat = os.path.join(content, "catalogue")
    rows = ["| stage | missing part | picture | creator | licence in the file | removed elements |",
            "|---|---|---|---|---|---|"]
    for name in sorted(f[:-5] for f in os.listdir(cat) if f.endswith(".json")):
        path = os.path.join(content, "stages", f"{name}.source.json")
        if not os.path.exists(path):
            rows.append(f"| {name} | | drawn for DrawFix | DrawFix | ours | |")
            continue
        with open(path, encoding="utf-8") as f:
            r = json.load(f)
        if "pieces" in r:
            # A scene: one row per piece, in drawing order, the stage named on the first.
            for k, piece in enumerate(r["pieces"]):
                first = k == 0
                rows.append(f"| {name if first else ''} | {r.get('part', '') if first else ''} | "
                            f"scene piece {k}: {picture(piece)} | {who(piece)} | {licence(piece)} | "
                            f"{removed(piece)} |")
            continue
        rows.append(f"| {name} | {r.get('part', '')} | {picture(r)} | {creator(r.get('creator', ''))} | "
                    f"{licence(r)} | {removed(r)} |")
    return "\n".join(rows)


def drawn(r):
    return "source" not in r


def picture(r):
    if drawn(r):
        return f"drawn for DrawFix (`{r['drawnFile']}`)" if "drawnFile" in r else "drawn for DrawFix"
    return f"`{r['source']}` ({r.get('package', '')})"


def who(r):
    return "DrawFix" if drawn(r) else creator(r.get("creator", ""))


def licence(r):
    if drawn(r):
        return "ours"
    found = r.get("licence_in_file", "")
    return "public domain" if found.endswith("/PublicDomain") else found


def removed(r):
    out = ", ".join(f"`{e}`" for e in r.get("removed", []))
    if r.get("missing"):
        out = "all of it (the missing part)"
    if r.get("removedFromBoth"):
        out += "; from both: " + ", ".join(f"`{e}`" for e in r["removedFromBoth"])
    return out


def main():
    with open(CREDITS, encoding="utf-8") as f:
        text = f.read()
    if BEGIN not in text or END not in text:
        print(f"credits: {CREDITS} lacks the marker lines {BEGIN} / {END}", file=sys.stderr)
        return 2
    head, rest = text.split(BEGIN, 1)
    _, tail = rest.split(END, 1)
    with open(CREDITS, "w", encoding="utf-8") as f:
        f.write(f"{head}{BEGIN}\n{table()}\n{END}{tail}")
    print(f"credits: stage table of {CREDITS} rewritten")
    return 0


if __name__ == "__main__":
    sys.exit(main())
