#!/usr/bin/env python3
"""The test command's closing summary against CTest's own output: the counts of each part,
the tests that did not pass named, and a failure never summed up as "0 failed".

    python3 test_summary_test.py tools/lib/test_summary.py
"""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = None

# CTest's closing lines as CTest 3.25 prints them.
ALL_PASSED = """\
Test project /w/build
    Start 1: layers
1/3 Test #1: layers ...........................   Passed    0.20 sec
3/3 Test #3: gate .............................***Skipped   0.01 sec

100% tests passed, 0 tests failed out of 3

Total Test time (real) =   0.30 sec

The following tests did not run:
\t  3 - gate (Skipped)
\t  4 - old (Disabled)
"""

SOME_FAILED = """\
Test project /w/build-windows
6/6 Test #6: windows.same_drive ...............***Failed    1.00 sec
[  FAILED  ] something printed by the test, not by CTest

33% tests passed, 4 tests failed out of 6

Total Test time (real) =   0.08 sec

The following tests did not run:
\t  3 - windows.skip (Skipped)
\t  4 - windows.off (Disabled)

The following tests FAILED:
\t  2 - windows.unit (Failed)
\t  5 - windows.noexe (Not Run)
\t  6 - wine.start (Failed)
\t  7 - windows.platform (Not Run)
Errors while running CTest
Output from these tests are in: /w/build-windows/Testing/Temporary/LastTest.log
Use "--rerun-failed --output-on-failure" to re-run the failed cases verbosely.
"""

ONE_PASSED = """\
Test project /w/build-windows-i686
1/1 Test #1: windows.imports ..................   Passed    0.50 sec

100% tests passed, 0 tests failed out of 1

Total Test time (real) =   0.51 sec
"""

NO_TESTS = """\
Test project /w/build
No tests were found!!!
"""


def run(parts):
    """Lays out each part's files as tools/test.sh does, runs the summary: (rc, stdout)."""
    with tempfile.TemporaryDirectory() as results:
        args = []
        for name, files in parts:
            for suffix, text in files.items():
                with open(os.path.join(results, name + suffix), "w", encoding="utf-8") as f:
                    f.write(text)
            args.append("%s=%s tests" % (name, name))
        done = subprocess.run([sys.executable, SCRIPT, results] + args, capture_output=True)
        return done.returncode, done.stdout


class OnePart(unittest.TestCase):
    def test_counts_and_exit(self):
        cases = [
            # what the part left, its line, what follows it, the exit code
            ("all passed, one skipped, one disabled", {".log": ALL_PASSED, ".rc": "0\n"},
             b"2 passed, 0 failed, 1 skipped", [], 0),
            ("failed and not run, from the closing line", {".log": SOME_FAILED, ".rc": "8\n"},
             b"1 passed, 4 failed, 1 skipped",
             [b"      failed: 2 - windows.unit (Failed)",
              b"      failed: 5 - windows.noexe (Not Run)",
              b"      failed: 6 - wine.start (Failed)",
              b"      failed: 7 - windows.platform (Not Run)"], 1),
            ("its build failed", {".error": "the build failed\n"},
             b"0 passed, 1 failed", [b"      ran no test: the build failed"], 1),
            ("CTest found no test", {".log": NO_TESTS, ".rc": "8\n"},
             b"0 passed, 1 failed",
             [b"      no closing line from CTest (no test found, or CTest stopped)"], 1),
            ("CTest failed though every test passed", {".log": ONE_PASSED, ".rc": "8\n"},
             b"1 passed, 1 failed", [b"      CTest exited with 8, though no test failed"], 1),
            ("nothing left at all", {}, b"0 passed, 1 failed", [b"      ran no test: no output"],
             1),
        ]
        for what, files, line, notes, rc in cases:
            with self.subTest(what):
                got_rc, out = run([("p", files)])
                self.assertEqual(got_rc, rc)
                lines = out.splitlines()
                self.assertEqual(lines[0], b"Summary of the test run:")
                self.assertEqual(lines[1], b"  p tests: " + line)
                self.assertEqual(lines[2:-1], notes)
                self.assertEqual(lines[-1], b"all: " + line)

    def test_a_rerun_counts_only_its_own_lists(self):
        # Two runs in one log: the first one's failure is not counted again.
        rc, out = run([("p", {".log": SOME_FAILED + ALL_PASSED, ".rc": "0\n"})])
        self.assertEqual(rc, 0)
        self.assertEqual(out.splitlines()[-1], b"all: 2 passed, 0 failed, 1 skipped")


class WholeRun(unittest.TestCase):
    def test_three_parts_one_failing(self):
        rc, out = run([
            ("linux", {".log": ALL_PASSED, ".rc": "0\n"}),
            ("windows", {".error": "the build failed\n"}),
            ("imports", {".log": ONE_PASSED, ".rc": "0\n"}),
        ])
        self.assertEqual(rc, 1)
        self.assertEqual(out, b"Summary of the test run:\n"
                              b"  linux tests:   2 passed, 0 failed, 1 skipped\n"
                              b"  windows tests: 0 passed, 1 failed\n"
                              b"      ran no test: the build failed\n"
                              b"  imports tests: 1 passed, 0 failed\n"
                              b"all: 3 passed, 1 failed, 1 skipped\n")

    def test_all_passing(self):
        rc, out = run([("linux", {".log": ALL_PASSED, ".rc": "0\n"}),
                       ("imports", {".log": ONE_PASSED, ".rc": "0\n"})])
        self.assertEqual(rc, 0)
        self.assertEqual(out.splitlines()[-1], b"all: 3 passed, 0 failed, 1 skipped")


if __name__ == "__main__":
    SCRIPT = sys.argv.pop(1)
    unittest.main()
