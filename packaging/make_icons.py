#!/usr/bin/env python3
"""Writes the application's icon for the desktop's icon theme from its drawings in
tools/make_icons.py (FILES_32, the icon Windows shows for the program, and FILES_16,
the same drawn small):

    OUT/hicolor/<n>x<n>/apps/quindral.png  for n in 16 32 48 64 128 256
    OUT/hicolor/scalable/apps/quindral.svg

Each size starts from the largest drawing not larger than itself. The pixels are scaled
without smoothing, each taking the colour of the drawing's pixel under its centre, so the
picture keeps its hard edges and its 16 colours at every size.

    python3 packaging/make_icons.py OUT
"""
import importlib.util
import os
import struct
import sys
import zlib

SIZES = (16, 32, 48, 64, 128, 256)
NAME = "quindral"


def drawings():
    """tools/make_icons.py, loaded as a module: its palette and drawings."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools", "make_icons.py")
    spec = importlib.util.spec_from_file_location("make_icons", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def scaled(lines, size):
    """The drawing's rows at size x size, nearest pixel under each centre."""
    n = len(lines)
    pick = [(2 * i + 1) * n // (2 * size) for i in range(size)]
    return ["".join(lines[y][x] for x in pick) for y in pick]


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png(lines, icons):
    """An 8-bit palette PNG: the 16 colours, then '.' as the one transparent entry."""
    size = len(lines)
    index = dict(icons.INDEX)
    index["."] = len(icons.PALETTE)
    palette = b"".join(bytes(rgb) for _, rgb in icons.PALETTE) + b"\0\0\0"
    alpha = b"\xff" * len(icons.PALETTE) + b"\0"
    raw = b"".join(b"\0" + bytes(index[ch] for ch in line) for line in lines)
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 3, 0, 0, 0))
            + chunk(b"PLTE", palette)
            + chunk(b"tRNS", alpha)
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def svg(lines, icons):
    """One rectangle for each run of a colour along a row; crisp edges keep the pixels."""
    size = len(lines)
    colour = {letter: "#%02x%02x%02x" % rgb for letter, rgb in icons.PALETTE}
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d"'
           ' shape-rendering="crispEdges">' % (size, size, size, size)]
    for y, line in enumerate(lines):
        x = 0
        while x < size:
            end = x
            while end < size and line[end] == line[x]:
                end += 1
            if line[x] != ".":
                out.append('<rect x="%d" y="%d" width="%d" height="1" fill="%s"/>'
                           % (x, y, end - x, colour[line[x]]))
            x = end
    out.append("</svg>")
    return "\n".join(out) + "\n"


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    if len(sys.argv) != 2:
        raise SystemExit("usage: make_icons.py OUT")
    out = sys.argv[1]
    icons = drawings()
    small, large = icons.rows(icons.FILES_16), icons.rows(icons.FILES_32)
    for size in SIZES:
        lines = large if size >= len(large) else small
        write(os.path.join(out, "hicolor", "%dx%d" % (size, size), "apps", NAME + ".png"),
              png(scaled(lines, size), icons))
    write(os.path.join(out, "hicolor", "scalable", "apps", NAME + ".svg"),
          svg(large, icons).encode("ascii"))


if __name__ == "__main__":
    main()
