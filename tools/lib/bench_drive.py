#!/usr/bin/env python3
"""The benchmarks' drive for the Windows program under Wine, named as bench/BenchDrive.cpp
names its entries: names of several lengths and extensions, last-write times a day apart
from 1997 on, and Kernel32.dll in the System folder, where the search for the Windows
folder finds it.

    bench_drive.py ROOT WINDOWS-ENTRIES SYSTEM-ENTRIES

The counts take in "." and "..", and the System folder in the Windows folder.
"""
import os
import sys

EXTENSIONS = ['.dll', '.DLL', '.exe', '.ini', '.txt', '.drv']


def fill(folder, files, stem):
    for i in range(files):
        path = os.path.join(folder, '%s%0*d%s' % (stem, 3 + i % 5, i, EXTENSIONS[i % 6]))
        open(path, 'wb').close()
        t = 852076800 + i * 86399
        os.utime(path, (t, t))


def main():
    root, win, system_entries = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    windows = os.path.join(root, 'Windows')
    system = os.path.join(windows, 'System')
    os.makedirs(system)
    fill(windows, win - 3, 'Module')
    with open(os.path.join(system, 'Kernel32.dll'), 'wb') as f:
        f.write(b'MZ')
    fill(system, system_entries - 3, 'Sys')


if __name__ == '__main__':
    main()
