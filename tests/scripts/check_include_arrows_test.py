"""The include check refuses what crosses an arrow, on a small tree made for it (tests/fixtures/arrows)."""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SOURCE = Path(__file__).resolve().parents[2]
CHECK = SOURCE / "scripts" / "check-include-arrows"
FIXTURE = SOURCE / "tests" / "fixtures" / "arrows"


def run(*args):
    return subprocess.run([sys.executable, str(CHECK), *args], capture_output=True, text=True)


class CheckIncludeArrows(unittest.TestCase):
    def test_names_each_include_against_the_arrows_and_each_file_outside_every_part(self):
        result = run("--root", str(FIXTURE))
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertEqual(result.stdout.splitlines(), [
            'engine/core/clock.h:3: core -> stage "game/stage/level.h" is no arrow of arrows.txt',
            "game/room/room.h: belongs to no part of arrows.txt; add its folder",
            'game/stage/level.h:5: "game/stage/missing.h" is no file of the tree '
            "(includes are written from the root)",
        ])

    def test_an_arrow_to_an_unknown_part_is_a_broken_arrows_file(self):
        with tempfile.TemporaryDirectory() as scratch:
            arrows = Path(scratch) / "arrows.txt"
            arrows.write_text("part core: engine/core\ncore -> stage\n", encoding="utf-8")
            result = run("--root", str(FIXTURE), "--arrows", str(arrows))
        self.assertEqual(result.returncode, 2)
        self.assertIn("arrow to 'stage', which is no part", result.stderr)


if __name__ == "__main__":
    unittest.main()
