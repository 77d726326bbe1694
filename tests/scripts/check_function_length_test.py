"""The function-length check names what runs past its limit, on a small made-up source file."""

import subprocess
import sys
import tempfile
import textwrap
import unittest
from pathlib import Path

SOURCE = Path(__file__).resolve().parents[2]
CHECK = SOURCE / "scripts" / "check-function-length"

# Limit 5: Long (7 lines), the constructor (6, a lambda among its member initialisers) and
# Widget::Draw (6) are over; Short sits exactly at the limit; the table, the enum and the braces in
# strings and comments are no function's.
MADE_UP = textwrap.dedent('''\
    #include "x.h"
    namespace demo {
    int Short(int a) {
        if (a) { return 1; }
        const char* s = "}}}}";
        return 0;
    }
    std::map<int, std::vector<int>> Long(int a) {
        // } a brace in a comment
        auto f = [](int b) {
            return R"x(}})x";
        };
        return {};
    }
    const int TABLE[] = {
        1, 2, 3,
        4, 5, 6,
        7, 8, 9,
    };
    enum class Mode {
        A,
        B,
        C,
        D,
    };
    class Widget : public Base {
    public:
        Widget(int a) : _a{a},
                        _b([] { return 1; }) {
            Setup();
            Setup();
            Setup();
        }
        void Draw() const override {
            int x = 0;
            x += 1;
            x += 2;
            x += 3;
        }
        int Get() const { return _a; }
    };
    }  // namespace demo
    ''')


def run(root, *args):
    return subprocess.run([sys.executable, str(CHECK), "--root", str(root), *args],
                          capture_output=True, text=True)


class CheckFunctionLength(unittest.TestCase):
    def test_names_each_function_over_the_limit_with_its_place_and_length(self):
        with tempfile.TemporaryDirectory() as scratch:
            (Path(scratch) / "src").mkdir()
            (Path(scratch) / "src" / "demo.cpp").write_text(MADE_UP, encoding="utf-8")
            over = run(scratch, "--limit", "5", "src")
            within = run(scratch, "--limit", "6", "src")
        self.assertEqual(over.returncode, 1, over.stderr)
        self.assertEqual(over.stdout.splitlines(), [
            "src/demo.cpp:8: Long is 7 lines (limit 5)",
            "src/demo.cpp:28: Widget is 6 lines (limit 5)",
            "src/demo.cpp:34: Draw is 6 lines (limit 5)",
        ])
        self.assertEqual(within.returncode, 1)
        self.assertEqual(within.stdout.splitlines(), ["src/demo.cpp:8: Long is 7 lines (limit 6)"])

    def test_a_folder_that_is_not_there_is_an_error_not_a_pass(self):
        with tempfile.TemporaryDirectory() as scratch:
            result = run(scratch, "app")
        self.assertEqual(result.returncode, 2)
        self.assertIn("no folder app", result.stderr)


if __name__ == "__main__":
    unittest.main()
