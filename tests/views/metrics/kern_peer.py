"""Builds a TrueType font from a test's own widths, kerning pairs and
kerning classes (fontTools FontBuilder, a "kern" feature through feaLib)
and prints the glyph origins hb-shape gives for texts, in font units.

Input (argv[1], JSON): {"glyphs": [[name, advance, codepoint], ...],
"pairs": [[left, right, value], ...], "left": {class: [key, members...]},
"right": {...}, "texts": [[text, "ltr" or "rtl"], ...]}; argv[2] the
font's path. Output: one line per text, the logical order's origins
(left edges of the glyphs' advance boxes, measured from the left end of
the run) separated by blanks.

The pairs mean what the metrics window shows: a pair of the two glyphs
first, then the left glyph with the right glyph's class key, then the left
class key with the right glyph, then the two keys. feaLib keeps the first
definition of a glyph pair, so the feature lists them in that order, and
the class-to-class pairs come last. In right-to-left text a pair's value
moves the first glyph and its advance alike (<v 0 v 0>), so that the space
between the two glyphs of the pair changes.
"""
import json
import subprocess
import sys

from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen


def box(width):
    pen = TTGlyphPen(None)
    right = max(width - 20, 30)
    pen.moveTo((20, 0))
    pen.lineTo((20, 500))
    pen.lineTo((right, 500))
    pen.lineTo((right, 0))
    pen.closePath()
    return pen.glyph()


def feature(spec, rtl):
    left_of = {ms[0]: k for k, ms in spec["left"].items()}
    right_of = {ms[0]: k for k, ms in spec["right"].items()}

    def value(v):
        return "<%d 0 %d 0>" % (v, v) if rtl else str(v)

    lines = ["languagesystem DFLT dflt;", "languagesystem latn dflt;", "languagesystem hebr dflt;"]
    for name, members in list(spec["left"].items()) + list(spec["right"].items()):
        lines.append("@%s = [%s];" % (name, " ".join(members)))
    body = []
    for a, b, v in spec["pairs"]:
        body.append("pos %s %s %s;" % (a, b, value(v)))
    for a, b, v in spec["pairs"]:
        if b in right_of:
            body.append("enum pos %s @%s %s;" % (a, right_of[b], value(v)))
    for a, b, v in spec["pairs"]:
        if a in left_of:
            body.append("enum pos @%s %s %s;" % (left_of[a], b, value(v)))
    for a, b, v in spec["pairs"]:
        if a in left_of and b in right_of:
            body.append("pos @%s @%s %s;" % (left_of[a], right_of[b], value(v)))
    flag = "lookupflag RightToLeft;" if rtl else ""
    lines.append("feature kern { %s %s } kern;" % (flag, " ".join(body)))
    return "\n".join(lines)


def build(spec, path, rtl):
    names = [".notdef"] + [g[0] for g in spec["glyphs"]]
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap({g[2]: g[0] for g in spec["glyphs"]})
    widths = {".notdef": 500}
    widths.update({g[0]: g[1] for g in spec["glyphs"]})
    fb.setupGlyf({n: box(widths[n]) for n in names})
    fb.setupHorizontalMetrics({n: (widths[n], 20) for n in names})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupOS2()
    fb.setupPost()
    fb.setupNameTable({"familyName": "Peer", "styleName": "Regular"})
    addOpenTypeFeaturesFromString(fb.font, feature(spec, rtl))
    fb.save(path)


def origins(path, text, rtl):
    args = ["hb-shape", "--output-format=json", "--no-glyph-names", "--features=-liga,-clig,-calt,-rlig,-ccmp,-locl,-mark,-mkmk,kern"]
    if rtl:
        args.append("--direction=rtl")
    out = subprocess.run(args + [path.encode(), text.encode("utf-8")], check=True, capture_output=True).stdout
    glyphs = json.loads(out.decode("utf-8"))
    # Visual order, left to right: the pen gives each glyph's place.
    pen, placed = 0, []
    for g in glyphs:
        placed.append((g["cl"], pen + g["dx"]))
        pen += g["ax"]
    placed.sort()
    return [x for _, x in placed]


def main():
    spec = json.load(open(sys.argv[1], encoding="utf-8"))
    results, built = [], set()
    for text, direction in spec["texts"]:
        rtl = direction == "rtl"
        path = sys.argv[2] + (".rtl.ttf" if rtl else ".ltr.ttf")
        if rtl not in built:
            build(spec, path, rtl)
            built.add(rtl)
        results.append(" ".join(str(x) for x in origins(path, text, rtl)))
    print("\n".join(results))


main()
