"""The peer's font for benchmarks/t1_autohint.cpp: our glyphs as a CFF font.

t1_autohint.py make OUTLINES VALUES OUT: OUTLINES holds the glyphs in the
outline text form (glyph NAME / M x y | L x y | C x1 y1 x2 y2 x y / end),
VALUES the lines "upm N", "blues v...", "otherblues v...", "snaph v...",
"snapv v..."; OUT becomes an OpenType font of those outlines with those
hinting values in its Private dict, which psautohint's own command line
hints.
"""
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen


def read_glyphs(path):
    glyphs = []
    nodes = None
    for line in open(path):
        words = line.split()
        if not words:
            continue
        if words[0] == "glyph":
            nodes = []
            glyphs.append(nodes)
        elif words[0] == "end":
            nodes = None
        else:
            nodes.append((words[0], [int(w) for w in words[1:]]))
    return glyphs


def main():
    _, outlines, values_path, out = sys.argv[1:5]
    values = {}
    for line in open(values_path):
        words = line.split()
        values[words[0]] = [int(w) for w in words[1:]]
    upm = values["upm"][0]
    glyphs = read_glyphs(outlines)
    names = [".notdef"] + ["g%d" % k for k in range(len(glyphs))]
    charstrings = {}
    pen = T2CharStringPen(0, None)
    charstrings[".notdef"] = pen.getCharString()
    for name, nodes in zip(names[1:], glyphs):
        pen = T2CharStringPen(upm // 2, None)
        open_path = False
        for kind, v in nodes:
            if kind == "M":
                if open_path:
                    pen.closePath()
                pen.moveTo((v[0], v[1]))
                open_path = True
            elif kind == "L":
                pen.lineTo((v[0], v[1]))
            else:
                pen.curveTo((v[0], v[1]), (v[2], v[3]), (v[4], v[5]))
        if open_path:
            pen.closePath()
        charstrings[name] = pen.getCharString()
    private = {}
    for key, name in (("blues", "BlueValues"), ("otherblues", "OtherBlues"),
                      ("snaph", "StemSnapH"), ("snapv", "StemSnapV")):
        if values.get(key):
            private[name] = values[key]
    if values.get("snaph"):
        private["StdHW"] = values["snaph"][0]
    if values.get("snapv"):
        private["StdVW"] = values["snapv"][0]
    fb = FontBuilder(upm, isTTF=False)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap({})
    fb.setupCFF("BenchAutohint", {"FullName": "BenchAutohint"}, charstrings, private)
    fb.setupHorizontalMetrics({n: (upm // 2, 0) for n in names})
    fb.setupHorizontalHeader(ascent=upm, descent=-upm // 4)
    fb.setupNameTable({"familyName": "BenchAutohint", "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost()
    fb.save(out)


if __name__ == "__main__":
    main()
