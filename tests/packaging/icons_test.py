#!/usr/bin/env python3
"""The packaged theme icons against their drawings in tools/generators/make_icons.py, read
back by another program's decoder (ImageMagick for the PNGs, an XML parser for the SVG):
each size has every pixel of its drawing in its place, and only the drawing's 16 colours and
full transparency, so nothing was smoothed.

    python3 icons_test.py RELEASE_FOLDER     (the folder that holds quindral_*.deb)
"""
import glob
import importlib.util
import os
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

TOP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
spec = importlib.util.spec_from_file_location(
    "make_icons", os.path.join(TOP, "tools", "generators", "make_icons.py"))
icons = importlib.util.module_from_spec(spec)
spec.loader.exec_module(icons)
COLOURS = dict(icons.PALETTE)
HICOLOR = os.path.join("usr", "share", "icons", "hicolor")
DEB = None


def drawing_for(size):
    """The drawing a size is made from: the 16 x 16 one for 16, else the 32 x 32 one."""
    return icons.rows(icons.FILES_16 if size == 16 else icons.FILES_32)


def rgba(path, size):
    """The image's pixels as (r, g, b, a) rows, decoded by ImageMagick."""
    raw = subprocess.run(["convert", path, "-depth", "8", "rgba:-"],
                         check=True, capture_output=True).stdout
    assert len(raw) == size * size * 4, "%s is not %d x %d" % (path, size, size)
    px = [tuple(raw[i:i + 4]) for i in range(0, len(raw), 4)]
    return [px[y * size:(y + 1) * size] for y in range(size)]


class ThemeIcons(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        subprocess.run(["dpkg-deb", "-x", DEB, cls.tmp.name], check=True)
        cls.root = os.path.join(cls.tmp.name, HICOLOR)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_png_sizes_hold_the_drawing(self):
        for size in (16, 32, 48, 64, 128, 256):
            with self.subTest(size=size):
                path = os.path.join(self.root, "%dx%d" % (size, size), "apps", "quindral.png")
                self.assertEqual(subprocess.run(["identify", "-format", "%w %h", path], check=True,
                                                capture_output=True, text=True).stdout,
                                 "%d %d" % (size, size))
                image = rgba(path, size)
                lines = drawing_for(size)
                n = len(lines)
                # No colour but the drawing's: smoothing would make new ones.
                allowed = {rgb + (255,) for rgb in COLOURS.values()}
                for row in image:
                    for p in row:
                        self.assertTrue(p[3] == 0 or p in allowed, "colour %r at size %d" % (p, size))
                # The pixel at the middle of each drawing pixel's area is that pixel.
                for j, line in enumerate(lines):
                    for i, letter in enumerate(line):
                        x, y = int((i + 0.5) * size / n), int((j + 0.5) * size / n)
                        p = image[y][x]
                        if letter == ".":
                            self.assertEqual(p[3], 0, "(%d, %d) of size %d not transparent" % (x, y, size))
                        else:
                            self.assertEqual(p, COLOURS[letter] + (255,), "(%d, %d) of size %d" % (x, y, size))

    def test_svg_paints_the_drawing_on_its_pixel_grid(self):
        root = ET.parse(os.path.join(self.root, "scalable", "apps", "quindral.svg")).getroot()
        lines = drawing_for(32)
        self.assertEqual(root.tag, "{http://www.w3.org/2000/svg}svg")
        self.assertEqual(root.get("viewBox"), "0 0 32 32")
        self.assertEqual(root.get("shape-rendering"), "crispEdges")
        painted = [["."] * 32 for _ in range(32)]
        letter_of = {"#%02x%02x%02x" % rgb: letter for letter, rgb in icons.PALETTE}
        for rect in root:
            self.assertEqual(rect.tag, "{http://www.w3.org/2000/svg}rect")
            x, y, w, h = (int(rect.get(k)) for k in ("x", "y", "width", "height"))
            for yy in range(y, y + h):
                for xx in range(x, x + w):
                    self.assertEqual(painted[yy][xx], ".", "(%d, %d) painted twice" % (xx, yy))
                    painted[yy][xx] = letter_of[rect.get("fill")]
        self.assertEqual(["".join(row) for row in painted], lines)


if __name__ == "__main__":
    found = glob.glob(os.path.join(sys.argv.pop(1), "quindral_*.deb"))
    if not found:
        sys.exit("no package quindral_*.deb")
    DEB = found[0]
    unittest.main(verbosity=2)
