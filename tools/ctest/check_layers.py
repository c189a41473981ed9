#!/usr/bin/env python3
"""The layers of the tree, checked from its #include lines:
- no two folders of the tree include each other, directly or through others
  (tools/ctest/folder_cycles.py): each folder builds on the ones below it;
- only platform/host/<host>/ and platform/widgetset/<toolkit>/ include a header of the
  host (POSIX, Win32, iconv) or of a toolkit (Qt): the rest of the platform and the
  system's own folders build unchanged on every host;
- nothing outside the Win32 host and widget set includes Windows' headers, the tests and
  benchmarks included, but for the source files of tests/support, where the Windows
  build's test helpers (Win32Host.cpp) reach Windows outside every program;
- no header of the product includes the tests' hooks (platform/rtl/Testing.hpp), and no
  file of it the tests' support.
Exit 1 with the places at fault."""
import os, re, subprocess, sys

root = sys.argv[1] if len(sys.argv) > 1 else '.'
faults = []

cycles = subprocess.run([sys.executable, os.path.join(os.path.dirname(__file__), 'folder_cycles.py'),
                         root], capture_output=True, text=True)
faults += [l for l in cycles.stdout.splitlines() if l.startswith('folders that include')]

# The product: the folders the programs are built from (check/ is quindral-check's own).
product = ['platform', 'app', 'scan', 'snapshot', 'compare', 'check']


def source_lines(folders):
    """Each line of each C++ source or header under the folders: (path, name, number, line)."""
    for folder in folders:
        for d, _, files in os.walk(os.path.join(root, folder)):
            for f in files:
                if not f.endswith(('.h', '.hpp', '.cpp')):
                    continue
                path = os.path.relpath(os.path.join(d, f), root)
                for n, line in enumerate(open(os.path.join(d, f), errors='replace'), 1):
                    yield path, f, n, line


host_header = re.compile(r'^\s*#\s*include\s*<(unistd\.h|fcntl\.h|dirent\.h|iconv\.h|time\.h|'
                         r'pwd\.h|signal\.h|sys/[^>]*|windows\.h|winbase\.h|shlobj\.h|'
                         r'Q[A-Za-z]*|xcb/[^>]*|X11/[^>]*)>')
allowed = re.compile(r'^platform/(host/[^/]+|widgetset/(qt|win32))/')
for path, _, n, line in source_lines(product):
    m = host_header.match(line)
    if m and not allowed.match(path):
        faults.append(f'{path}:{n}: includes <{m.group(1)}>, a header of one host')

# The tests' hooks (platform/rtl/Testing.hpp) are consulted by the platform's sources, but
# no header of the product includes them, so that no interface of the product names a
# test's type; and nothing of the product includes the tests' support.
test_header = re.compile(r'^\s*#\s*include\s*"(platform/rtl/Testing\.hpp|support/[^"]*)"')
for path, f, n, line in source_lines(product):
    m = test_header.match(line)
    if m and (m.group(1).startswith('support/') or not f.endswith('.cpp')):
        faults.append(f'{path}:{n}: includes "{m.group(1)}", the tests\' own')

# Windows' headers define macros (MessageBox, CreateWindow, GetCurrentDirectory...) that
# would rename the tree's own functions: the tests and benchmarks do not include them
# either. They reach Windows through tests/support/Win32Host.h, whose implementation is
# the one place of theirs that does: test support must not live in the platform, which
# the programs link, and this folder's library is built only for the tests and benchmarks,
# with the macros that keep Windows' headers lean.
windows_header = re.compile(r'^\s*#\s*include\s*<(windows\.h|win[a-z]*\.h|ddk/[^>]*)>', re.I)
windows_allowed = re.compile(r'^tests/support/[^/]+\.cpp$')
for path, _, n, line in source_lines(['tests', 'bench', 'fuzz']):
    m = windows_header.match(line)
    if m and not windows_allowed.match(path):
        faults.append(f'{path}:{n}: includes <{m.group(1)}>, a header of Windows')

for fault in faults:
    print(fault)
print(f'{len(faults)} faults')
sys.exit(1 if faults else 0)
