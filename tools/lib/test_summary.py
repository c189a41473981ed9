#!/usr/bin/env python3
"""The closing summary of the test command (tools/test.sh): one line for each part it ran,
then the whole, so that the last lines of a long run tell whether all of it passed.

    test_summary.py RESULTS NAME=LABEL...

For each part NAME, RESULTS holds what tools/test.sh left there:
    NAME.log    CTest's output
    NAME.rc     CTest's exit code
    NAME.error  why the part ran no test (its build failed), instead of the two above

The counts come from CTest's own closing lines, not from its JUnit file, which files a
test that could not start (no program, a failed fixture) under "skipped". A part that ran
no test, or whose CTest gave no closing line or failed with no test failed, counts as one
failed test, so that the last line never says "0 failed" of a run that failed. Exits 1
where anything failed.
"""
import os
import re
import sys

CLOSING = re.compile(r"^\d+% tests passed, (\d+) tests? failed out of (\d+)$")
SKIPPED = re.compile(r"^\s*\d+ - .* \(Skipped\)$")
FAILED = re.compile(r"^\s*\d+ - .+ \(.+\)$")


def read(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return f.read()
    except FileNotFoundError:
        return None


def part_result(results, name):
    """(passed, failed, skipped, notes): the counts of one part and what to say of it."""
    error = read(os.path.join(results, name + ".error"))
    if error is not None:
        return 0, 1, 0, ["ran no test: " + error.strip()]
    log = read(os.path.join(results, name + ".log"))
    rc = read(os.path.join(results, name + ".rc"))
    if log is None:
        return 0, 1, 0, ["ran no test: no output"]
    lines = log.splitlines()
    closing = [m for m in map(CLOSING.match, lines) if m]
    if not closing:
        return 0, 1, 0, ["no closing line from CTest (no test found, or CTest stopped)"]
    failed, total = int(closing[-1].group(1)), int(closing[-1].group(2))
    # The lists after the last closing line are that run's.
    tail = lines[max(i for i, line in enumerate(lines) if CLOSING.match(line)):]
    skipped = 0
    notes = []
    section = None
    for line in tail:
        if line.startswith("The following tests did not run:"):
            section = "not run"
        elif line.startswith("The following tests FAILED:"):
            section = "failed"
        elif section == "not run" and SKIPPED.match(line):
            skipped += 1
        elif section == "failed" and FAILED.match(line):
            notes.append("failed: " + line.strip())
        elif not line.startswith((" ", "\t")):
            section = None
    passed = total - failed - skipped
    if rc is not None and rc.strip() != "0" and failed == 0:
        failed = 1
        notes.append("CTest exited with %s, though no test failed" % rc.strip())
    return passed, failed, skipped, notes


def counts(passed, failed, skipped):
    text = "%d passed, %d failed" % (passed, failed)
    return text + (", %d skipped" % skipped if skipped else "")


def main(argv):
    if len(argv) < 3 or any("=" not in a for a in argv[2:]):
        raise SystemExit("usage: test_summary.py RESULTS NAME=LABEL...")
    results = argv[1]
    parts = [a.split("=", 1) for a in argv[2:]]
    width = max(len(label) for _, label in parts) + 1
    all_passed = all_failed = all_skipped = 0
    print("Summary of the test run:")
    for name, label in parts:
        passed, failed, skipped, notes = part_result(results, name)
        all_passed += passed
        all_failed += failed
        all_skipped += skipped
        print("  %-*s %s" % (width, label + ":", counts(passed, failed, skipped)))
        for note in notes:
            print("      " + note)
    print("all: " + counts(all_passed, all_failed, all_skipped))
    return 1 if all_failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
