#!/usr/bin/python3
"""Glyph outlines for the path benchmarks, read from fonts Debian ships.

Writes, beside this script (bench/paths/):
  glyphs-cubic.txt      outlines of a few glyphs of URW's Nimbus Sans (CFF: cubics)
  glyphs-quadratic.txt  the same glyphs of DejaVu Sans (TrueType: quadratics)
  big.txt               every glyph of Nimbus Sans on a grid, one path of about 10,000
                        segments
one path per line, as SVG path data in font units (y up). Run again only to change the
fixtures; the benchmark reads the files, never the fonts.

Needs: python3-fonttools, fonts-urw-base35, fonts-dejavu-core.
Run: /usr/bin/python3 bench/make_path_fixtures.py
"""
import math
import os
import re

from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.pens.transformPen import TransformPen
from fontTools.ttLib import TTFont

CUBIC_FONT = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf"
QUADRATIC_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
TEXT = "Quillfen&ag@RS8%"
HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "paths")


def outline(glyphset, name, dx=0, dy=0):
    pen = SVGPathPen(glyphset, ntos=lambda v: repr(float(v)).removesuffix(".0"))
    glyphset[name].draw(TransformPen(pen, (1, 0, 0, 1, dx, dy)))
    # A contour of one point (DejaVu keeps a few) draws nothing: left out, so every
    # reader sees the same outline.
    return re.sub(r"M[^A-Za-z]*Z", "", pen.getCommands()).strip()


def glyph_lines(path):
    font = TTFont(path)
    glyphset = font.getGlyphSet()
    cmap = font.getBestCmap()
    return [outline(glyphset, cmap[ord(c)]) for c in TEXT]


def big(path):
    font = TTFont(path)
    glyphset = font.getGlyphSet()
    names = [n for n in font.getGlyphOrder() if outline(glyphset, n)]
    columns = math.ceil(math.sqrt(len(names)))
    cell = font["head"].unitsPerEm
    parts = [outline(glyphset, n, (i % columns) * cell, (i // columns) * cell)
             for i, n in enumerate(names)]
    return " ".join(parts), len(names)


def main():
    os.makedirs(HERE, exist_ok=True)
    with open(os.path.join(HERE, "glyphs-cubic.txt"), "w") as f:
        f.write("\n".join(glyph_lines(CUBIC_FONT)) + "\n")
    with open(os.path.join(HERE, "glyphs-quadratic.txt"), "w") as f:
        f.write("\n".join(glyph_lines(QUADRATIC_FONT)) + "\n")
    data, count = big(CUBIC_FONT)
    with open(os.path.join(HERE, "big.txt"), "w") as f:
        f.write(data + "\n")
    print(f"big: {count} glyphs")


main()
