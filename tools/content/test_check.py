#!/usr/bin/python3
"""Tests of the stage checker: it must pass a good stage, name the file and field of a bad one,
and score strokes as the game does.

    /usr/bin/python3 -m unittest discover -s tools/content -p 'test_*.py'
"""

import sys
sys.dont_write_bytecode = True  # keep the tree free of __pycache__
import contextlib  # noqa: E402
import copy  # noqa: E402
import importlib.machinery  # noqa: E402
import importlib.util  # noqa: E402
import io  # noqa: E402
import json  # noqa: E402
import os  # noqa: E402
import tempfile  # noqa: E402
import unittest  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
_loader = importlib.machinery.SourceFileLoader("stage_check", os.path.join(HERE, "check"))
_spec = importlib.util.spec_from_loader("stage_check", _loader)
check = importlib.util.module_from_spec(_spec)
_loader.exec_module(check)

PICTURE = ('<svg xmlns="http://www.w3.org/2000/svg" width="1000" height="1000" viewBox="0 0 1000 1000">'
           '<circle cx="500" cy="500" r="300" fill="#e33"/></svg>')
# A vertical stick from (540, 700) up to (540, 1000), and an area around it.
GOOD = {
    "id": 7,
    "captions": {"before": {"zh": "画一根棍子", "en": "Draw the stick", "ja": "棒を描いて"},
                 "after": {"zh": "好了！", "en": "Done!", "ja": "できた！"}},
    "answerArea": [[460, 640], [620, 640], [620, 1060], [460, 1060]],
    "answerLine": [[540, 1000], [540, 850], [540, 700]],
    "distanceRange": {"min": 160, "max": 490},
    "widthRange": {"min": 0, "max": 60},
    "heightRange": {"min": 160, "max": 490},
    "navigation": {"kind": "arrow", "position": [700, 850], "rotation": 180},
}


def make_content(root, entries, pictures=(7,)):
    for sub in ("catalogue", "stages", "gifanimation"):
        os.makedirs(os.path.join(root, sub), exist_ok=True)
    for name, entry in entries.items():
        with open(os.path.join(root, "catalogue", name), "w", encoding="utf-8") as f:
            json.dump(entry, f, ensure_ascii=False)
    for stage_id in pictures:
        for suffix in ("", "_ok"):
            with open(os.path.join(root, "stages", f"{stage_id:03d}{suffix}.svg"), "w") as f:
                f.write(PICTURE)


def run(root, *args):
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        code = check.main(["check", "--content", root, "--no-render", *args])
    return code, out.getvalue()


def write_picture(root, name, extra=""):
    with open(os.path.join(root, "stages", name), "w") as f:
        f.write(PICTURE.replace("</svg>", extra + "</svg>"))


# The stick of GOOD in picture units (canvas x 540 -> 500, canvas y 700..1000 -> 920..620).
STICK = '<rect x="490" y="620" width="20" height="300" fill="#000"/>'


class CheckTest(unittest.TestCase):
    def test_a_good_stage_passes_and_every_wrong_stroke_is_refused(self):
        with tempfile.TemporaryDirectory() as root:
            make_content(root, {"007.json": GOOD})
            code, out = run(root)
            self.assertEqual(code, 0, out)
            row = next(line for line in out.splitlines() if line.strip().startswith("7 "))
            self.assertIn("ok", row)
            self.assertEqual(row.count("no: "), 4, row)
            self.assertNotIn("PASSED!", out)

    def test_a_bad_entry_is_reported_with_its_file_and_field(self):
        def without_ja(e):
            del e["captions"]["before"]["ja"]

        def empty_range(e):
            e["widthRange"] = {"min": 50, "max": 10}

        def short_area(e):
            e["answerArea"] = [[0, 0], [10, 10]]

        def bad_guide(e):
            e["navigation"] = {"kind": "spiral"}

        cases = [
            ("missing caption", without_ja, "007.json: captions.before.ja"),
            ("empty range", empty_range, "widthRange is empty (min 50 > max 10)"),
            ("too few area points", short_area, "answerArea: needs a list of at least 3"),
            ("unknown guide", bad_guide, "navigation.kind must be"),
        ]
        for name, spoil, expected in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                entry = copy.deepcopy(GOOD)
                spoil(entry)
                make_content(root, {"007.json": entry, "008.json": dict(copy.deepcopy(GOOD), id=8)},
                             pictures=(7, 8))
                code, out = run(root)
                self.assertEqual(code, 2, out)
                self.assertIn(expected, out)
                # The other stage is still checked.
                self.assertIn("1 stages, 0 failing, 1 bad entries", out)

        animations = [
            ("keys out of order", {"duration": 2, "layers": [{"image": "stages/007", "keys": [
                {"t": 0}, {"t": 1.5}, {"t": 1.0}]}]}, "007_Before.json: layers[0].keys[2]: t must rise"),
            ("layer without picture", {"duration": 2, "layers": [{"image": "gifanimation/none", "keys": [
                {"t": 0}]}]}, "image 'gifanimation/none' (.svg or .png) not found"),
            ("no duration", {"layers": []}, "007_Before.json: field 'duration' is missing"),
        ]
        for name, anim, expected in animations:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                make_content(root, {"007.json": GOOD})
                with open(os.path.join(root, "gifanimation", "007_Before.json"), "w") as f:
                    json.dump(anim, f)
                code, out = run(root)
                self.assertEqual(code, 2, out)
                self.assertIn(expected, out)

        with self.subTest("unknown picture"), tempfile.TemporaryDirectory() as root:
            make_content(root, {"007.json": GOOD}, pictures=())
            code, out = run(root)
            self.assertEqual(code, 2)
            self.assertIn("picture stages/007 (.svg or .png) not found", out)

        with self.subTest("id that does not match its file, the guard against duplicates"), \
                tempfile.TemporaryDirectory() as root:
            make_content(root, {"007.json": GOOD, "009.json": GOOD})
            code, out = run(root)
            self.assertEqual(code, 2)
            self.assertIn("009.json: id 7 does not match the file name", out)

    def test_the_pictures_must_differ_in_the_part_and_only_there(self):
        cases = [
            ("the stick, inside the area", STICK, 0, "%"),
            ("no gap at all", "", 1, "0.0% FAIL"),
            ("a change far from the area", STICK + '<rect x="40" y="40" width="100" height="100"/>', 1, "out FAIL"),
        ]
        for name, extra, code_expected, expected in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                make_content(root, {"007.json": GOOD})
                write_picture(root, "007_ok.svg", extra)
                out = io.StringIO()
                with contextlib.redirect_stdout(out):
                    code = check.main(["check", "--content", root, "--out", os.path.join(root, "shots")])
                self.assertEqual(code, code_expected, out.getvalue())
                self.assertIn(expected, out.getvalue())
                self.assertTrue(os.path.exists(os.path.join(root, "shots", "007.png")))

    def test_strokes_are_scored_as_the_drawing_surface_samples_them(self):
        stage = {"area": [(p[0], p[1]) for p in GOOD["answerArea"]],
                 "ranges": {"distanceRange": (0, 1000), "widthRange": (0, 1000), "heightRange": (0, 1000)}}
        # A straight 96-unit stroke gives 9 frames plus the release: 10 samples.
        def stroke_with_area_up_to(x_max):
            s = dict(stage, area=[(-10, 490), (x_max, 490), (x_max, 510), (-10, 510)])
            return check.score(s, [(0, 500), (96, 500)])
        self.assertTrue(stroke_with_area_up_to(90)[0])        # 8 of 10: on the 0.8 border
        self.assertFalse(stroke_with_area_up_to(78)[0])       # 7 of 10
        ok, why = check.score(dict(stage, ranges=dict(stage["ranges"], distanceRange=(1, 1000))), [(540, 800)])
        self.assertFalse(ok)                                  # a tap: length 0
        self.assertIn("distance 0", why)
        self.assertEqual(check.frames_along([(540, 800)]), [(540, 800)])
        on_area = [(-10, 490), (200, 490), (200, 510), (-10, 510)]
        ok, why = check.score(dict(stage, area=on_area, ranges=dict(stage["ranges"], distanceRange=(96, 96))),
                              [(0, 500), (96, 500)])
        self.assertTrue(ok, why)                              # range ends are accepted


if __name__ == "__main__":
    unittest.main()
