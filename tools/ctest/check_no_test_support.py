#!/usr/bin/env python3
"""No program carries the tests' support: each program's symbols (`nm -C`) name nothing of
the tests' helpers (tests/support: support::, Win32Testing::), of the widget sets' test
helpers (qttest::, win32test::) or of GoogleTest (testing::). The tests' hooks that the
platform consults (PlatformTesting::) are the product's own and stay.
    check_no_test_support.py NM PROGRAM...
Exit 1 with the symbols at fault, or where a program shows no symbols to look at."""
import re, subprocess, sys

nm, programs = sys.argv[1], sys.argv[2:]
test_symbol = re.compile(r'\b(support|Win32Testing|win32test|qttest|testing)::')
faults = []
for program in programs:
    out = subprocess.run([nm, '-C', program], capture_output=True, text=True, check=True).stdout
    symbols = [line.split(' ', 2)[-1] for line in out.splitlines() if line.strip()]
    if not symbols:
        faults.append(f'{program}: no symbols to look at (stripped?)')
    faults += [f'{program}: {s}' for s in symbols if test_symbol.search(s)]
for fault in faults:
    print(fault)
print(f'{len(programs)} programs, {len(faults)} faults')
sys.exit(1 if faults or not programs else 0)
