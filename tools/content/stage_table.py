#!/usr/bin/python3
"""Prints the designer's table of stages in level order (Markdown), with the counts of stages,
scenes and animated before-states, for content/README.md.

    drawfix stages list --json > /tmp/stages.json
    tools/content/stage_table.py /tmp/stages.json

The level order is the game's own (the "ownLevels" `stages list` gives each stage); the missing part
comes from each stage's source record, a scene is a record marked "scene": true (a character and
the thing it needs, composed of several pieces), and a stage is
animated when content/gifanimation/NNN_Before.json exists.
"""
import sys
sys.dont_write_bytecode = True  # keep the tree free of __pycache__
import json  # noqa: E402
import os  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
CONTENT = os.path.join(ROOT, "content")


def rows(stages):
    by_level = {}
    for s in stages:
        for level in s["ownLevels"]:
            by_level[level] = s["id"]
    for level in sorted(by_level):
        sid = by_level[level]
        name = f"{sid:03d}"
        record_path = os.path.join(CONTENT, "stages", f"{name}.source.json")
        record = {}
        if os.path.exists(record_path):
            with open(record_path, encoding="utf-8") as f:
                record = json.load(f)
        scene = record.get("scene") is True
        animated = os.path.exists(os.path.join(CONTENT, "gifanimation", f"{name}_Before.json"))
        yield level, sid, record.get("part", "(drawn for the game)"), scene, animated


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    with open(argv[1], encoding="utf-8") as f:
        stages = json.load(f)
    table = list(rows(stages))
    print("| level | id | missing part | scene | animated before-state |")
    print("|---|---|---|---|---|")
    for level, sid, part, scene, animated in table:
        print(f"| {level} | {sid} | {part} | {'yes' if scene else ''} | {'yes' if animated else ''} |")
    print()
    print(f"{len(table)} levels with a stage of their own, {sum(1 for r in table if r[3])} of them scenes, "
          f"{sum(1 for r in table if r[4])} with an animated before-state.")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
