#!/usr/bin/env python3
"""tools/breaks.py on a fixture module (breaks_fixture/: two functions and a test program that
checks one of them), in a git checkout of its own under a temporary folder."""

import json
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
SCRIPT = HERE.parent / "breaks.py"
sys.path.insert(0, str(SCRIPT.parent))
import breaks  # noqa: E402

# Every site of the fixture's Clamp.cpp: (line, kind, change). Its comments, strings, character
# literals, preprocessor line, template arguments, declarations and logging function have none.
FIXTURE_SITES = [
    (10, "if body removed", "emptied the if body (1 line)"),
    (10, "negated", "if (value < low) -> if (!(...))"),
    (10, "bound", "'<' -> '<='"),
    (10, "turned round", "'<' -> '>'"),
    (12, "if body removed", "emptied the if body (1 line)"),
    (12, "negated", "if (value > high) -> if (!(...))"),
    (12, "bound", "'>' -> '>='"),
    (12, "turned round", "'>' -> '<'"),
    (20, "constant", "'0' -> '(-1)'"),
    (20, "constant", "'0' -> '1'"),
    (22, "if body removed", "emptied the if body (1 line)"),
    (22, "negated", "if (v > 0 && v < 100) -> if (!(...))"),
    (22, "bound", "'>' -> '>='"),
    (22, "turned round", "'>' -> '<'"),
    (22, "constant", "'0' -> '(-1)'"),
    (22, "constant", "'0' -> '1'"),
    (22, "and/or", "'&&' -> '||'"),
    (22, "term dropped", "dropped '&& v < 100'"),
    (22, "term dropped", "dropped 'v > 0 &&'"),
    (22, "bound", "'<' -> '<='"),
    (22, "turned round", "'<' -> '>'"),
    (22, "constant", "'100' -> '101'"),
    (22, "constant", "'100' -> '99'"),
    (23, "plus/minus", "'+' -> '-'"),
    (24, "constant", "'1' -> '0'"),
    (24, "constant", "'1' -> '2'"),
    (25, "call removed", "removed 'copies.clear();'"),
]


class BreaksTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.root = Path(cls.tmp.name) / "checkout"
        shutil.copytree(HERE / "breaks_fixture", cls.root)
        for args in (["init", "-q"], ["add", "-A"],
                     ["-c", "user.name=t", "-c", "user.email=t@t", "-c", "commit.gpgsign=false",
                      "commit", "-q", "-m", "fixture"]):
            subprocess.run(["git", "-C", str(cls.root), *args], check=True)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def breaks(self, *args):
        result = subprocess.run([sys.executable, str(SCRIPT), "clamp", "--config",
                                 str(self.root / "config.json"), "--root", str(self.root), *args],
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        return result.stdout

    def listed(self, seed, count):
        return self.breaks("--seed", str(seed), "--count", str(count), "--list").splitlines()

    def test_every_site_of_the_fixture_and_none_elsewhere(self):
        text = (self.root / "lib/Clamp.cpp").read_text()
        found = [(s.line, s.kind, s.change) for s in breaks.find_sites("lib/Clamp.cpp", text)]
        self.assertEqual(found, FIXTURE_SITES)
        # The whole draw covers the same sites, none in the header or in the tests folder.
        drawn = sorted(line.split()[1] for line in self.listed(1, 1000))
        expected = sorted(f"lib/Clamp.cpp:{line}" for line, _, _ in FIXTURE_SITES)
        self.assertEqual(drawn, expected)

    def test_lexing(self):
        cases = [  # (source, the sites' changes)
            ("x = a<b>(c) > d;", ["'>' -> '>='", "'>' -> '<'"]),
            ("x = a << b >> c;", []),
            ("x = p->q - 1;", ["'-' -> '+'", "'1' -> '2'", "'1' -> '0'"]),
            ("x = 1'000 + 0x1F;", ["'+' -> '-'", "'1'000' -> '1001'", "'1'000' -> '999'",
                                   "'0x1F' -> '0x20'", "'0x1F' -> '0x1E'"]),
            ("x = 1.5 + 2e-3f;", ["'+' -> '-'"]),
            ('x = R"(a < b)" + \'"\';', ["'+' -> '-'"]),
            ("void f(T&& t) { g(t); }", ["removed 'g(t);'"]),
            ("template <class T> bool operator<(T a, T b);", []),
            ("#if A > 1 \\\n && B < 2\n#endif\n", []),
            ("if (x) { Broodwar->drawTextMap(1, 2, \"%d\", 3 + 4); }", []),
            ("if (auto* u = find()) use(u);",
             ["emptied the if body (1 line)", "removed 'use(u);'"]),
        ]
        for source, changes in cases:
            with self.subTest(source=source):
                found = [s.change for s in breaks.find_sites("f.cpp", source)]
                self.assertEqual(sorted(found), sorted(changes))

    def test_the_draw_follows_the_seed(self):
        first = self.listed(1, 5)
        self.assertEqual(len(first), 5)
        self.assertEqual(self.listed(1, 5), first)
        self.assertNotEqual(self.listed(2, 5), first)
        self.assertEqual(self.listed(1, 3), first[:3])  # a longer draw begins with the shorter

    def test_a_run_kills_one_break_and_one_survives(self):
        draw = self.listed(7, 1000)
        # Turning value < low round lets a value below the range through: the first test fails.
        killed = next(i for i, line in enumerate(draw, 1) if ":10 turned round" in line)
        # Nothing tests unusedSum.
        survives = next(i for i, line in enumerate(draw, 1) if ":23 plus/minus" in line)
        source = (self.root / "lib/Clamp.cpp").read_bytes()
        out = self.breaks("--seed", "7", "--count", "1000", "--only", f"{killed},{survives}",
                          "--jobs", "2", "--build-jobs", "2")
        self.assertEqual((self.root / "lib/Clamp.cpp").read_bytes(), source)
        status = subprocess.run(["git", "-C", str(self.root), "status", "--porcelain"],
                                capture_output=True, text=True, check=True).stdout
        self.assertEqual(status, "")  # the work tree untouched, the results ignored
        self.assertRegex(out, rf"\[\s*{killed}/\d+\] lib/Clamp.cpp:10 turned round: '<' -> '>' "
                              r"-- killed \(ClampTest.BelowRange\)")
        self.assertRegex(out, rf"\[\s*{survives}/\d+\] lib/Clamp.cpp:23 plus/minus: .* -- survived")
        records = [json.loads(line) for line in
                   (self.root / ".breaks/clamp-seed7.jsonl").read_text().splitlines()]
        self.assertEqual(sorted((r["index"], r["result"], r["test"]) for r in records),
                         sorted([(killed, "killed", "ClampTest.BelowRange"),
                                 (survives, "survived", "")]))
        table = (self.root / ".breaks/clamp-seed7.md").read_text()
        self.assertIn(f"| {killed} | lib/Clamp.cpp:10 | turned round: `'<' -> '>'` | killed | "
                      "ClampTest.BelowRange |", table)
        self.assertIn(f"| {survives} | lib/Clamp.cpp:23 | plus/minus: `'+' -> '-'` | survived |",
                      table)
        # Run again, it resumes: nothing is left of the two.
        again = self.breaks("--seed", "7", "--count", "1000", "--only", f"{killed},{survives}")
        self.assertIn("0 to run", again)


if __name__ == "__main__":
    unittest.main()
