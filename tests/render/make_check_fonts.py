"""Builds the fonts of the FreeType checks from the test's own point tables.

  make_check_fonts.py TABLES OUT.ttf OUT.otf

TABLES holds glyph blocks in the outline text form ("glyph NAME", node lines
"M x y", "L x y", "O x y" (quadratic off-curve), "C x1 y1 x2 y2 x y",
"component NAME dx dy", "end"). Glyphs with quadratic points or components
go into the TrueType font, glyphs with cubics into the CFF font; every
other glyph into both. 1024 units per em. A table without a ".notdef" glyph
gets an empty one first.
"""

import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.pens.ttGlyphPen import TTGlyphPen


def read_tables(path):
    glyphs = []
    name, lines = None, []
    for raw in open(path):
        line = raw.strip()
        if line.startswith("glyph "):
            name, lines = line[6:], []
        elif line == "end":
            glyphs.append((name, lines))
        elif line:
            lines.append(line.split())
    return glyphs


def draw(lines, pen):
    """Plays the node lines into a pen; off-curve runs become qCurveTo."""
    offs, started = [], False
    start = None
    for parts in lines:
        kind, v = parts[0], [int(x) for x in parts[1:] if x.lstrip("-").isdigit()]
        if kind == "component":
            pen.addComponent(parts[1], (1, 0, 0, 1, int(parts[2]), int(parts[3])))
            continue
        if kind == "M":
            if started:
                if offs:
                    pen.qCurveTo(*offs, start)
                pen.closePath()
            offs, started, start = [], True, (v[0], v[1])
            pen.moveTo(start)
        elif kind == "L":
            if offs:
                pen.qCurveTo(*offs, (v[0], v[1]))
                offs = []
            else:
                pen.lineTo((v[0], v[1]))
        elif kind == "O":
            offs.append((v[0], v[1]))
        elif kind == "C":
            pen.curveTo((v[0], v[1]), (v[2], v[3]), (v[4], v[5]))
    if started:
        if offs:
            pen.qCurveTo(*offs, start)
        pen.closePath()


def build(glyphs, path, cff):
    names = [n for n, _ in glyphs]
    if ".notdef" not in names:
        names.insert(0, ".notdef")
    known = set(names)
    outlines = dict(glyphs)
    fb = FontBuilder(1024, isTTF=not cff)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap({})
    if cff:
        strings = {}
        for n in names:
            pen = T2CharStringPen(1024, None)
            draw(outlines.get(n, []), pen)
            strings[n] = pen.getCharString()
        fb.setupCFF("QuorvinCheck", {"FullName": "QuorvinCheck"}, strings, {})
    else:
        shapes = {}
        for n in names:
            pen = TTGlyphPen(known)
            draw(outlines.get(n, []), pen)
            shapes[n] = pen.glyph()
        fb.setupGlyf(shapes)
    # Left sidebearings equal to each glyph's xMin, so that FreeType does not
    # move the outlines.
    metrics = {}
    for n in names:
        if cff:
            pen = BoundsPen(None)
            strings[n].draw(pen)
            metrics[n] = (1024, pen.bounds[0] if pen.bounds else 0)
        else:
            glyph = fb.font["glyf"][n]
            glyph.recalcBounds(fb.font["glyf"])
            metrics[n] = (1024, getattr(glyph, "xMin", 0))
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "QuorvinCheck", "styleName": "Regular"})
    fb.setupOS2()
    # Glyph names fit the post table's 16-bit indexes only in smaller fonts.
    fb.setupPost(keepGlyphNames=len(names) < 32768)
    fb.save(path)


def main():
    glyphs = read_tables(sys.argv[1])
    quadratic = [g for g in glyphs if not any(p[0] == "C" for p in g[1])]
    cubic = [g for g in glyphs if not any(p[0] in ("O", "component") for p in g[1])]
    build(quadratic, sys.argv[2], False)
    build(cubic, sys.argv[3], True)


if __name__ == "__main__":
    main()
