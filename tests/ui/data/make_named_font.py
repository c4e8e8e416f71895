"""Writes a tiny TrueType font of the given family and style: a box at 'A'
and a space, 1000 units per em, so that a test can find it by its names.

Usage: make_named_font.py <out.ttf> <family> [<style>]
"""
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen


def box(width, height):
    pen = TTGlyphPen(None)
    pen.moveTo((50, 0))
    pen.lineTo((50, height))
    pen.lineTo((width - 50, height))
    pen.lineTo((width - 50, 0))
    pen.closePath()
    return pen.glyph()


def main():
    out, family = sys.argv[1], sys.argv[2]
    style = sys.argv[3] if len(sys.argv) > 3 else "Regular"
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder([".notdef", "A", "space"])
    fb.setupCharacterMap({0x41: "A", 0x20: "space"})
    fb.setupGlyf({".notdef": box(300, 500), "A": box(600, 700), "space": TTGlyphPen(None).glyph()})
    fb.setupHorizontalMetrics({".notdef": (300, 50), "A": (600, 50), "space": (250, 0)})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": family, "styleName": style})
    fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    fb.setupPost()
    fb.save(out)


if __name__ == "__main__":
    main()
