"""Builds a small font from a glyph list and feature-file text, for the
layout reading tests: writes font.ttf, GSUB.bin and GPOS.bin (the tables'
bytes) into the output folder.

    layout_fixture.py <glyph names, comma separated> <fea file> <out folder>

A glyph named like a single character (or uniXXXX) gets that code point;
every glyph is an empty box of advance 500, so shaping shows only layout.
"""
import os
import sys

from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen


def main():
    names = sys.argv[1].split(",")
    with open(sys.argv[2], encoding="utf-8") as f:
        fea = f.read()
    out = sys.argv[3]
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(names)
    cmap = {}
    for name in names:
        if len(name) == 1:
            cmap[ord(name)] = name
        elif name.startswith("uni") and len(name) == 7:
            cmap[int(name[3:], 16)] = name
    fb.setupCharacterMap(cmap)
    glyphs = {}
    for name in names:
        pen = TTGlyphPen(None)
        pen.moveTo((50, 0))
        pen.lineTo((50, 100))
        pen.lineTo((100, 100))
        pen.closePath()
        glyphs[name] = pen.glyph()
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics({n: (500, 50) for n in names})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "LayoutFixture", "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost()
    font = fb.font
    addOpenTypeFeaturesFromString(font, fea)
    font.save(os.path.join(out, "font.ttf"))
    for tag in ("GSUB", "GPOS", "GDEF"):
        if tag in font:
            with open(os.path.join(out, tag + ".bin"), "wb") as f:
                f.write(font.getTableData(tag))


main()
