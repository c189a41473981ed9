#!/usr/bin/env python3
"""The Windows build's programs need no DLL beyond those every Windows has: each .exe
under the build folder is read with the cross objdump (`objdump -p`), and every DLL its
import table names must be one of the system's own. A MinGW runtime DLL there
(libstdc++-6.dll, libgcc_s_*.dll, libwinpthread-1.dll) would mean the static link failed.
    check_imports.py OBJDUMP BUILD_FOLDER
Exit 1 with the programs at fault, or when there is no program at all."""
import os, re, subprocess, sys

# DLLs of every Windows, from Windows 95 and NT 4 on (msvcrt.dll included).
SYSTEM_DLLS = {'kernel32.dll', 'user32.dll', 'gdi32.dll', 'advapi32.dll', 'shell32.dll',
               'comctl32.dll', 'comdlg32.dll', 'ole32.dll', 'oleaut32.dll', 'msvcrt.dll',
               'version.dll', 'winmm.dll', 'ws2_32.dll', 'shlwapi.dll', 'imm32.dll'}

objdump, build = sys.argv[1], sys.argv[2]
programs = []
for folder, dirs, files in os.walk(build):
    # Wine prefixes (the tests' and the benchmark's) hold Wine's own programs, CMakeFiles
    # CMake's probes of the compiler.
    dirs[:] = [d for d in dirs if d != 'CMakeFiles' and
               not os.path.isdir(os.path.join(folder, d, 'dosdevices'))]
    programs += [os.path.join(folder, f) for f in files if f.lower().endswith('.exe')]
faults = []
for program in sorted(programs):
    out = subprocess.run([objdump, '-p', program], capture_output=True, text=True, check=True).stdout
    dlls = re.findall(r'^\s*DLL Name: (\S+)', out, re.M)
    if not dlls:
        faults.append(f'{program}: no import table found')
    for dll in dlls:
        if dll.lower() not in SYSTEM_DLLS:
            faults.append(f'{program}: imports {dll}')
    print(f'{os.path.relpath(program, build)}: {", ".join(sorted(set(dlls)))}')
if not programs:
    faults.append(f'no program in {build}')
for fault in faults:
    print(fault)
sys.exit(1 if faults else 0)
