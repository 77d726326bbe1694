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
import derive  # noqa: E402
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


class DeriveTest(unittest.TestCase):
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

    def entry(self):
        with open(os.path.join(self.cat, "007.json")) as f:
            return json.load(f)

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


if __name__ == "__main__":
    unittest.main()
