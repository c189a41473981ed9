#!/usr/bin/env python3
"""The Windows programs carry their application manifest as Windows reads it: resource 1
of type 24 (RT_MANIFEST), found through the PE file's own resource directory, well-formed
XML that declares per-monitor (v2) scale awareness with the older system-wide kind for
Windows before it, Common Controls 6, asInvoker, and Windows Vista to 10/11.
    check_manifest.py PROGRAM.exe...
Exit 1 with what is missing, naming the program."""
import struct, sys
import xml.etree.ElementTree as ET

RT_MANIFEST = 24
ASM_V1 = '{urn:schemas-microsoft-com:asm.v1}'
ASM_V3 = '{urn:schemas-microsoft-com:asm.v3}'
COMPAT = '{urn:schemas-microsoft-com:compatibility.v1}'
WS2005 = '{http://schemas.microsoft.com/SMI/2005/WindowsSettings}'
WS2016 = '{http://schemas.microsoft.com/SMI/2016/WindowsSettings}'
# Vista, 7, 8, 8.1, 10 and 11.
SUPPORTED_OS = {'{e2011457-1546-43c5-a5fe-008deee3d3f0}', '{35138b9a-5d96-4fbd-8e2d-a2440225f93a}',
                '{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}', '{1f676c76-80e1-4239-95bb-83d0f6d0da78}',
                '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}'}


def manifests(data):
    """{(id, language): bytes} of the RT_MANIFEST resources of a PE file."""
    pe = struct.unpack_from('<I', data, 0x3C)[0]
    if data[pe:pe + 4] != b'PE\0\0':
        raise ValueError('no PE file')
    sections, optional_size = struct.unpack_from('<H12xH', data, pe + 6)
    optional = pe + 24
    magic = struct.unpack_from('<H', data, optional)[0]
    directories = optional + (96 if magic == 0x10B else 112)
    rsrc_rva, _ = struct.unpack_from('<II', data, directories + 2 * 8)
    if rsrc_rva == 0:
        return {}  # no resources at all
    table = optional + optional_size
    spans = []
    for i in range(sections):
        vsize, va, rawsize, raw = struct.unpack_from('<IIII', data, table + 40 * i + 8)
        spans.append((va, max(vsize, rawsize), raw))

    def offset(rva):
        for va, size, raw in spans:
            if va <= rva < va + size:
                return raw + rva - va
        raise ValueError(f'address {rva:#x} in no section')

    base = offset(rsrc_rva)

    def entries(at):
        names, ids = struct.unpack_from('<12xHH', data, base + at)
        for i in range(names + ids):
            name, value = struct.unpack_from('<II', data, base + at + 16 + 8 * i)
            yield name, value

    found = {}
    for type_id, types in entries(0):
        if type_id != RT_MANIFEST or not types & 0x80000000:
            continue
        for res_id, langs in entries(types & 0x7FFFFFFF):
            for lang, leaf in entries(langs & 0x7FFFFFFF):
                rva, size = struct.unpack_from('<II', data, base + leaf)
                found[(res_id, lang)] = data[offset(rva):offset(rva) + size]
    return found


def faults(program):
    with open(program, 'rb') as f:
        found = manifests(f.read())
    ours = [v for (res_id, _), v in found.items() if res_id == 1]
    if len(found) != 1 or len(ours) != 1:
        return [f'{len(found)} manifest resources, {len(ours)} of them resource 1; one wanted']
    root = ET.fromstring(ours[0])
    out = []
    want = {
        'per-monitor v2 awareness first':
            [e.text.replace(' ', '').split(',')[0] for e in root.iter(WS2016 + 'dpiAwareness')]
            == ['PerMonitorV2'],
        'system awareness (dpiAware true) for older Windows':
            [e.text.strip().lower() for e in root.iter(WS2005 + 'dpiAware')] == ['true'],
        'Common Controls 6':
            any(e.get('name') == 'Microsoft.Windows.Common-Controls' and
                e.get('version') == '6.0.0.0' and e.get('publicKeyToken') == '6595b64144ccf1df'
                for d in root.iter(ASM_V1 + 'dependentAssembly')
                for e in d.iter(ASM_V1 + 'assemblyIdentity')),
        'requestedExecutionLevel asInvoker':
            [(e.get('level'), e.get('uiAccess')) for e in root.iter(ASM_V3 + 'requestedExecutionLevel')]
            == [('asInvoker', 'false')],
        'supportedOS Vista to 10/11':
            {e.get('Id') for e in root.iter(COMPAT + 'supportedOS')} == SUPPORTED_OS,
    }
    for what, held in want.items():
        if not held:
            out.append(f'no {what}')
    return out


failed = False
for program in sys.argv[1:]:
    try:
        found = faults(program)
    except (OSError, ValueError, struct.error, ET.ParseError) as e:
        found = [str(e)]
    for fault in found:
        print(f'{program}: {fault}')
    if not found:
        print(f'{program}: manifest as wanted')
    failed = failed or bool(found)
sys.exit(1 if failed or len(sys.argv) < 2 else 0)
