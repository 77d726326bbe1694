#!/usr/bin/python3
"""Rewrites the stage table of content/CREDITS.md from the per-stage source records.

    tools/content/credits.py

Only the part between the two "stage credits" marker lines is replaced; the rest of the file is
written by hand. Stages without a source record (drawn for the game) are listed as our own.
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


def table():
    cat = os.path.join(ROOT, "content", "catalogue")
    rows = ["| stage | missing part | picture | creator | licence in the file | removed elements |",
            "|---|---|---|---|---|---|"]
    for name in sorted(f[:-5] for f in os.listdir(cat) if f.endswith(".json")):
        path = os.path.join(ROOT, "content", "stages", f"{name}.source.json")
        if not os.path.exists(path):
            rows.append(f"| {name} | | drawn for DrawFix | DrawFix | ours | |")
            continue
        with open(path, encoding="utf-8") as f:
            r = json.load(f)
        removed = ", ".join(f"`{e}`" for e in r.get("removed", []))
        if r.get("removedFromBoth"):
            removed += "; from both: " + ", ".join(f"`{e}`" for e in r["removedFromBoth"])
        licence = "public domain" if r.get("licence_in_file", "").endswith("/PublicDomain") else r.get("licence_in_file")
        rows.append(f"| {name} | {r.get('part', '')} | `{r['source']}` ({r.get('package', '')}) | "
                    f"{creator(r.get('creator', ''))} | {licence} | {removed} |")
    return "\n".join(rows)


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
