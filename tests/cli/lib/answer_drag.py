"""Prints the xdotool words that drag a stage's answer line in the game window: press at the first
point, short moves about a frame apart, release at the last.

    python3 answer_drag.py STAGES.json STAGE_ID WINDOW_X WINDOW_Y WINDOW_W WINDOW_H

STAGES.json is the output of `drawfix stages list --json`; its points are pixels of the 1080x1920
reference screen, which the window shows scaled to W x H at X, Y.
"""
import json
import math
import sys

stages, stage_id = sys.argv[1], int(sys.argv[2])
X, Y, W, H = map(int, sys.argv[3:7])
line = next(s for s in json.load(open(stages)) if s["id"] == stage_id)["answerLine"]


def to_window(p):
    return (X + round(p[0] * W / 1080), Y + round(p[1] * H / 1920))


pts = []
for a, b in zip(line, line[1:]):
    n = max(1, int(math.hypot(b[0] - a[0], b[1] - a[1]) // 12))
    pts += [(a[0] + (b[0] - a[0]) * k / n, a[1] + (b[1] - a[1]) * k / n) for k in range(n)]
pts.append(line[-1])
cmd = ["mousemove %d %d" % to_window(pts[0]), "mousedown 1"]
for p in pts[1:]:
    cmd += ["sleep 0.017", "mousemove %d %d" % to_window(p)]
cmd += ["sleep 0.05", "mouseup 1"]
print(" ".join(cmd))
