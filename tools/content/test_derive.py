#!/usr/bin/python3
"""Tests of the stage deriver on a small clip-art fixture of our own: the pair differs only in
the part, both share one frame, the line follows the part, and only public-domain art is taken.

    /usr/bin/python3 -m unittest discover -s tools/content -p 'test_*.py'
"""

import sys
sys.dont_write_bytecode = True  # keep the tree free of __pycache__
import json  # noqa: E402
import os  # noqa: E402
import tempfile  # noqa: E402
import unittest  # noqa: E402
from unittest import mock  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import credits  # noqa: E402
import derive  # noqa: E402
from PIL import Image  # noqa: E402
import svgstage as S  # noqa: E402

# A lollipop: a round candy on a 20 x 200 stick, on a 400 x 400 page.
ART = """<svg xmlns="http://www.w3.org/2000/svg" xmlns:cc="http://web.resource.org/cc/"
 xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#"
 xmlns:sodipodi="http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd"
 width="400" height="400" sodipodi:docbase="/home/someone/art">
 <metadata><rdf:RDF><cc:Work rdf:about=""><dc:title>test</dc:title>
  <dc:creator><cc:Agent><dc:title>A. Artist</dc:title></cc:Agent></dc:creator>
  <cc:license rdf:resource="LICENCE"/></cc:Work></rdf:RDF></metadata>
 <rect id="stick" x="190" y="200" width="20" height="200" fill="#eee" stroke="#000"/>
 <circle id="candy" cx="200" cy="150" r="100" fill="#e33"/>
</svg>"""


class Fixture(unittest.TestCase):
    """A clip-art root, stages and catalogue folder of its own in a temporary directory."""

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        root = self.tmp.name
        self.clip, self.stages, self.cat = (os.path.join(root, d) for d in ("clip", "stages", "catalogue"))
        for d in (self.clip, self.stages, self.cat):
            os.makedirs(d)
        self.patches = [mock.patch.object(S, "CLIP_ROOT", self.clip),
                        mock.patch.object(derive, "STAGES", self.stages),
                        mock.patch.object(derive, "CATALOGUE", self.cat),
                        mock.patch.object(S, "package_version", lambda: "openclipart-svg test")]
        for p in self.patches:
            p.start()

    def tearDown(self):
        for p in self.patches:
            p.stop()
        self.tmp.cleanup()

    def entry(self):
        with open(os.path.join(self.cat, "007.json")) as f:
            return json.load(f)

    def record(self):
        with open(os.path.join(self.stages, "007.source.json")) as f:
            return json.load(f)


class DeriveTest(Fixture):
    def stage(self, licence, record):
        with open(os.path.join(self.clip, "lolly.svg"), "w") as f:
            f.write(ART.replace("LICENCE", licence))
        with open(os.path.join(self.stages, "007.source.json"), "w") as f:
            json.dump(dict({"source": "lolly.svg"}, **record), f)

    def test_derives_a_pair_that_differs_only_in_the_part(self):
        self.stage(derive.PUBLIC_DOMAIN, {"removed": ["stick"],
                                          "answerLineFrom": {"method": "band", "element": "stick"}})
        derive.derive(7, refit=False)
        with open(os.path.join(self.stages, "007.svg")) as f:
            before = f.read()
        with open(os.path.join(self.stages, "007_ok.svg")) as f:
            after = f.read()
        self.assertNotIn('id="stick"', before)
        self.assertIn('id="stick"', after)
        self.assertIn('id="candy"', before)
        self.assertNotIn("/home/someone", before + after)   # authors' paths don't ship
        frame = lambda text: text[text.index("viewBox"):].split('"')[1]
        self.assertEqual(frame(before), frame(after))

        with open(os.path.join(self.stages, "007.source.json")) as f:
            record = json.load(f)
        self.assertEqual(record["creator"], "A. Artist")
        self.assertEqual(record["licence_in_file"], derive.PUBLIC_DOMAIN)

        with open(os.path.join(self.cat, "007.json")) as f:
            entry = json.load(f)
        line = entry["answerLine"]
        self.assertEqual(len(line), derive.LINE_POINTS)
        # The art spans 100..300 x 50..400 source units: side 371 with the 3 % pad, so the
        # stick's middle, x = 200, lands on canvas x 540; the line stays on the 20-unit stick and
        # runs its length, 200 units * 1000 / side.
        side = 350 * 1.06
        for x, _ in line:
            self.assertAlmostEqual(x, 540, delta=10 * 1000 / side)
        self.assertAlmostEqual(sorted(x for x, _ in line)[len(line) // 2], 540, delta=1)
        ys = [y for _, y in line]
        self.assertAlmostEqual(max(ys) - min(ys), 200 * 1000 / side, delta=8)
        # The area holds the line with its margin; a tap is never a fit.
        xs = [p[0] for p in entry["answerArea"]]
        self.assertLess(min(xs), 540 - 60 + 1)
        self.assertGreater(entry["distanceRange"]["min"], 0)

        # A designer's tuning stays unless a refit is asked for.
        entry["distanceRange"] = {"min": 1, "max": 2}
        S.write_json(os.path.join(self.cat, "007.json"), entry)
        derive.derive(7, refit=False)
        self.assertEqual(self.entry()["distanceRange"]["max"], 2)
        derive.derive(7, refit=True)
        self.assertNotEqual(self.entry()["distanceRange"]["max"], 2)

    def test_the_answer_line_may_name_its_shape_by_index_as_removed_does(self):
        self.stage(derive.PUBLIC_DOMAIN, {"removed": ["#0"], "answerLineFrom": {"method": "band", "element": "#0"}})
        derive.derive(7, refit=False)
        by_index = self.entry()["answerLine"]
        self.stage(derive.PUBLIC_DOMAIN, {"removed": ["stick"],
                                          "answerLineFrom": {"method": "band", "element": "stick"}})
        derive.derive(7, refit=True)
        self.assertEqual(by_index, self.entry()["answerLine"])

    def test_refuses_art_that_is_not_public_domain_and_names_that_are_not_there(self):
        cases = [
            ("GPL art", "http://creativecommons.org/licenses/GPL/2.0/",
             {"removed": ["stick"], "answerLineFrom": {"method": "band", "element": "stick"}}, "not public domain"),
            ("unknown element", derive.PUBLIC_DOMAIN,
             {"removed": ["wheel"], "answerLineFrom": {"method": "band", "element": "stick"}}, "no element with id 'wheel'"),
            ("unknown method", derive.PUBLIC_DOMAIN,
             {"removed": ["stick"], "answerLineFrom": {"method": "spline", "element": "stick"}}, "method must be"),
            ("record without a line", derive.PUBLIC_DOMAIN, {"removed": ["stick"]}, "'answerLineFrom' is missing"),
        ]
        for name, licence, record, expected in cases:
            with self.subTest(name):
                self.stage(licence, record)
                with self.assertRaises(derive.BadInput) as caught:
                    derive.derive(7, refit=False)
                self.assertIn(expected, str(caught.exception))
        self.assertFalse(os.path.exists(os.path.join(self.cat, "007.json")))


# Two pieces for a scene, both with a gradient called "shade", as real clip art clashes: a ball
# (a circle, and a highlight without an id) on a 50 x 50 page, and a pole on a 100 x 100 page.
BALL = """<svg xmlns="http://www.w3.org/2000/svg" xmlns:cc="http://web.resource.org/cc/"
 xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#"
 width="50" height="50">
 <metadata><rdf:RDF><cc:Work rdf:about=""><dc:title>ball</dc:title>
  <dc:creator><cc:Agent><dc:title>B. Baller</dc:title></cc:Agent></dc:creator>
  <cc:license rdf:resource="LICENCE"/></cc:Work></rdf:RDF></metadata>
 <defs><linearGradient id="shade"><stop offset="0" stop-color="#f00"/></linearGradient></defs>
 <circle id="ball" cx="25" cy="25" r="20" fill="url(#shade)"/>
 <path d="M 20 15 L 24 15 L 24 19 Z" fill="#fff"/>
</svg>"""
POLE = """<svg xmlns="http://www.w3.org/2000/svg" xmlns:cc="http://web.resource.org/cc/"
 xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#"
 xmlns:xlink="http://www.w3.org/1999/xlink" width="100" height="100">
 <metadata><rdf:RDF><cc:Work rdf:about=""><dc:title>pole</dc:title>
  <dc:creator><cc:Agent><dc:title>P. Poler</dc:title></cc:Agent></dc:creator>
  <cc:license rdf:resource="http://web.resource.org/cc/PublicDomain"/></cc:Work></rdf:RDF></metadata>
 <defs><linearGradient id="shade"><stop offset="0" stop-color="#00f"/></linearGradient>
  <linearGradient id="shade2" xlink:href="#shade"/></defs>
 <rect id="pole" x="45" y="0" width="10" height="100" style="fill:url(#shade2)"/>
</svg>"""


class SceneTest(Fixture):
    def scene(self, pieces, ball_licence=derive.PUBLIC_DOMAIN, **record):
        for name, text in (("ball.svg", BALL.replace("LICENCE", ball_licence)), ("pole.svg", POLE)):
            with open(os.path.join(self.clip, name), "w") as f:
                f.write(text)
        with open(os.path.join(self.stages, "007.source.json"), "w") as f:
            json.dump(dict({"part": "the pole", "pieces": pieces}, **record), f)

    def read(self, name):
        with open(os.path.join(self.stages, name)) as f:
            return f.read()

    def painted_box(self, name, frame, rgb):
        """Where a derived picture, rendered, shows colour `rgb`: (x0, y0, x1, y1) in scene units.
        Measured on the render, as svgelements misplaces shapes inside a nested <svg>."""
        png = os.path.join(self.tmp.name, "render.png")
        S.render(os.path.join(self.stages, name), png, px=500)
        img = Image.open(png).convert("RGB")
        found = [(x, y) for y in range(img.height) for x in range(img.width)
                 if max(abs(a - b) for a, b in zip(img.getpixel((x, y)), rgb)) < 40]
        if not found:
            return None
        fx, fy, side = frame
        unit = side / img.width
        return (fx + min(x for x, _ in found) * unit, fy + min(y for _, y in found) * unit,
                fx + (max(x for x, _ in found) + 1) * unit, fy + (max(y for _, y in found) + 1) * unit)

    # The ball's left edge at its middle, (5, 25), is the contact point; doubled and mirrored,
    # the ball hangs to the left of (100, -50). The pole stands with its foot's middle on (0, 0).
    PIECES = [{"source": "ball.svg", "at": {"src": [5, 25], "to": [100, -50]}, "scale": 2, "flip": True},
              {"source": "pole.svg", "at": {"src": "bc", "to": [0, 0]}, "removed": ["pole"]},
              {"drawn": '<rect id="ground" x="-200" y="0" width="600" height="10" fill="#6a4"/>'}]

    def test_composes_pieces_placed_by_contact_point_with_ids_of_their_own(self):
        self.scene(self.PIECES, answerLineFrom={"piece": 1, "method": "band", "element": "pole"})
        derive.derive(7, refit=False)
        before, after = self.read("007.svg"), self.read("007_ok.svg")
        # Each piece keeps its own gradient, and its references follow it.
        for text in (before, after):
            self.assertIn('id="p0_shade"', text)
            self.assertIn('id="p1_shade"', text)
            self.assertIn('url(#p0_shade)', text)
            self.assertIn('href="#p1_shade"', text)
            self.assertNotIn('id="shade"', text)
            self.assertNotIn("leaf", text)          # ids given only for our measuring come off
        # The part is only in the after-picture; the rest is in both.
        self.assertNotIn('id="p1_pole"', before)
        self.assertIn('url(#p1_shade2)', after)
        self.assertIn('id="p0_ball"', before)
        self.assertIn('id="p2_ground"', before)

        record = self.record()
        fx, fy, side = record["frame"]
        self.assertEqual(self.read("007.svg").split('viewBox="')[1].split('"')[0],
                         self.read("007_ok.svg").split('viewBox="')[1].split('"')[0])
        self.assertAlmostEqual(side, 600 * 1.06, places=2)            # square around all, 3 % pad
        # Each piece is painted where it was put (the pole blue through its linked gradient), so
        # all of them inside the frame; the pole not at all before.
        unit = side / 500
        for name, rgb, expected in (("007_ok.svg", (255, 0, 0), (20, -90, 100, -10)),  # mirrored
                                    ("007_ok.svg", (0, 0, 255), (-5, -100, 5, 0)),
                                    ("007.svg", (0x66, 0xaa, 0x44), (-200, 0, 400, 10))):
            got = self.painted_box(name, record["frame"], rgb)
            for g, w in zip(got, expected):
                self.assertAlmostEqual(g, w, delta=2 * unit, msg=(name, rgb))
        self.assertIsNone(self.painted_box("007.svg", record["frame"], (0, 0, 255)))
        self.assertTrue(fx <= -200 and 400 <= fx + side and fy <= -100 and 10 <= fy + side)
        self.assertEqual([p.get("creator") for p in record["pieces"]], ["B. Baller", "P. Poler", None])
        self.assertEqual(record["pieces"][2]["drawn_by"], "DrawFix")

        # The line runs up the pole's middle, scene x 0, and the area holds it.
        entry = self.entry()
        x_pole = S.to_canvas(record["frame"], 0, 0)[0]
        for x, _ in entry["answerLine"]:
            self.assertAlmostEqual(x, x_pole, delta=5 * 1000 / side)
        ys = [y for _, y in entry["answerLine"]]
        self.assertAlmostEqual(max(ys) - min(ys), 100 * 1000 / side, delta=3)

    def test_a_part_we_drew_is_missing_from_the_before_picture_only(self):
        rope = '<path id="rope" d="M 0 -100 Q 50 -60 100 -50" stroke="#000" fill="none" stroke-width="3"/>'
        self.scene([self.PIECES[0], dict(self.PIECES[1], removed=[]), {"drawn": rope, "missing": True}],
                   answerLineFrom={"piece": 2, "method": "path", "element": "rope"})
        derive.derive(7, refit=False)
        self.assertNotIn('p2_rope', self.read("007.svg"))
        self.assertIn('id="p2_rope"', self.read("007_ok.svg"))
        self.assertIn('id="p1_pole"', self.read("007.svg"))          # only what is marked goes
        line = self.entry()["answerLine"]
        record = self.record()
        for (x, y), end in ((line[0], (0, -100)), (line[-1], (100, -50))):
            for got, want in zip((x, y), S.to_canvas(record["frame"], *end)):
                self.assertAlmostEqual(got, want, delta=1)

    def test_refuses_pieces_that_are_not_public_domain_or_not_well_placed(self):
        line = {"piece": 1, "method": "band", "element": "pole"}
        ball, pole = self.PIECES[0], self.PIECES[1]
        cases = [
            ("a piece that is not public domain", [pole, ball], line, "GPL",
             "piece 1 (ball.svg): ball.svg says licence"),
            ("a path that climbs out of the clip art", [ball, dict(pole, source="../pole.svg")], line,
             derive.PUBLIC_DOMAIN, "must be a relative path"),
            ("an unknown anchor", [dict(ball, at={"src": "middle", "to": [0, 0]}), pole], line,
             derive.PUBLIC_DOMAIN, "at.src 'middle'"),
            ("a band line that names no piece", [ball, pole], {"method": "band", "element": "pole"},
             derive.PUBLIC_DOMAIN, "needs a 'piece'"),
            ("nothing missing", [ball, dict(pole, removed=[])], line, derive.PUBLIC_DOMAIN,
             "no piece has 'removed'"),
            ("drawn markup that is not SVG", [ball, pole, {"drawn": "<rect"}], line, derive.PUBLIC_DOMAIN,
             "not well-formed"),
        ]
        for name, pieces, line_def, licence, expected in cases:
            with self.subTest(name):
                self.scene(pieces, ball_licence=licence, answerLineFrom=line_def)
                with self.assertRaises(derive.BadInput) as caught:
                    derive.derive(7, refit=False)
                self.assertIn(expected, str(caught.exception))
        self.assertFalse(os.path.exists(os.path.join(self.stages, "007.svg")))

    def test_credits_name_every_piece_and_what_we_drew(self):
        rope = '<path id="rope" d="M 0 -100 L 100 -50" stroke="#000"/>'
        self.scene(self.PIECES[:2] + [{"drawn": rope, "missing": True}],
                   answerLineFrom={"piece": 2, "method": "path", "element": "rope"})
        derive.derive(7, refit=False)
        rows = credits.table(self.tmp.name).splitlines()[2:]
        self.assertEqual(len(rows), 3)
        self.assertIn("| 007 | the pole | scene piece 0: `ball.svg`", rows[0])
        self.assertIn("B. Baller | public domain", rows[0])
        self.assertIn("scene piece 1: `pole.svg`", rows[1])
        self.assertIn("`pole`", rows[1])
        self.assertIn("drawn for DrawFix | DrawFix | ours | all of it", rows[2])


if __name__ == "__main__":
    unittest.main()
