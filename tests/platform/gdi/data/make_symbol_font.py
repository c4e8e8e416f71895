"""Writes a tiny TrueType font whose only character map is the Windows symbol
map (3, 0): a 600-unit box at U+F041 ('A' in the symbol range) and a 300-unit
.notdef, 1000 units per em.

Usage: make_symbol_font.py <out.ttf>
"""
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib.tables._c_m_a_p import cmap_format_4


def box(width, height):
    pen = TTGlyphPen(None)
    pen.moveTo((50, 0))
    pen.lineTo((50, height))
    pen.lineTo((width - 50, height))
    pen.lineTo((width - 50, 0))
    pen.closePath()
    return pen.glyph()


def main():
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder([".notdef", "box"])
    fb.setupCharacterMap({0xF041: "box"})
    symbol = cmap_format_4(4)
    symbol.platformID, symbol.platEncID, symbol.language = 3, 0, 0
    symbol.cmap = {0xF041: "box"}
    fb.font["cmap"].tables = [symbol]
    fb.setupGlyf({".notdef": box(300, 500), "box": box(600, 700)})
    fb.setupHorizontalMetrics({".notdef": (300, 50), "box": (600, 50)})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Quorvin Symbol Test", "styleName": "Regular"})
    fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    fb.setupPost()
    fb.save(sys.argv[1])


if __name__ == "__main__":
    main()
