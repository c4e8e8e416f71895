"""Reads back what the layout tests made, through fontTools and ots-sanitize.

check_gdef_features.py gdef TABLE GLYPHS
    TABLE holds a GDEF table's bytes; it goes into a small CFF font of GLYPHS
    glyphs (g0 .. gN-1). Prints "class FIRST-LAST CLASS" per range and
    "caret GLYPH VALUE..." per ligature, as fontTools reads them.
check_gdef_features.py fea FEATURES NAME...
    Compiles the feature file with feaLib onto a small CFF font of the named
    glyphs (".notdef" first) and prints the feature tags and lookup count.
Both end with "ots ok" when ots-sanitize accepts the font, else "ots failed".
"""
import os
import subprocess
import sys
import tempfile

from fontTools.feaLib.builder import addOpenTypeFeatures
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.ttLib import TTFont, newTable


def small_font(names):
    builder = FontBuilder(1000, isTTF=False)
    builder.setupGlyphOrder(names)
    builder.setupCharacterMap({0x41 + i: n for i, n in enumerate(names[1:60])})
    strings = {}
    for name in names:
        pen = T2CharStringPen(500, None)
        pen.moveTo((50, 0))
        pen.lineTo((450, 0))
        pen.lineTo((450, 700))
        pen.lineTo((50, 700))
        pen.closePath()
        strings[name] = pen.getCharString()
    builder.setupCFF("LayoutTest", {"FullName": "Layout Test"}, strings, {})
    builder.setupHorizontalMetrics({n: (500, 50) for n in names})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({"familyName": "Layout Test", "styleName": "Regular"})
    builder.setupOS2()
    builder.setupPost()
    return builder.font


def ots(font):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "font.otf")
        font.save(path)
        ran = subprocess.run(["ots-sanitize", path], capture_output=True, timeout=60)
        return "ots ok" if ran.returncode == 0 else "ots failed"


def main(argv):
    if argv[1] == "gdef":
        names = [".notdef"] + ["g%d" % i for i in range(1, int(argv[3]))]
        font = small_font(names)
        table = newTable("GDEF")
        table.decompile(open(argv[2], "rb").read(), font)
        font["GDEF"] = table
        gdef = table.table
        if gdef.GlyphClassDef:
            classes = sorted((font.getGlyphID(g), c) for g, c in gdef.GlyphClassDef.classDefs.items())
            runs = []
            for gid, c in classes:
                if runs and runs[-1][1] == gid - 1 and runs[-1][2] == c:
                    runs[-1][1] = gid
                else:
                    runs.append([gid, gid, c])
            for first, last, c in runs:
                print("class %d-%d %d" % (first, last, c))
        if gdef.LigCaretList:
            for glyph, lig in zip(gdef.LigCaretList.Coverage.glyphs, gdef.LigCaretList.LigGlyph):
                print("caret %d %s" % (font.getGlyphID(glyph), " ".join(str(c.Coordinate) for c in lig.CaretValue)))
        print(ots(font))
    else:
        names = [".notdef"] + [n for n in argv[3:] if n != ".notdef"]
        font = small_font(names)
        addOpenTypeFeatures(font, argv[2])
        gsub = font["GSUB"].table if "GSUB" in font else None
        gpos = font["GPOS"].table if "GPOS" in font else None
        tags = []
        lookups = 0
        for table in (gsub, gpos):
            if table is not None:
                tags += sorted({r.FeatureTag for r in table.FeatureList.FeatureRecord})
                lookups += len(table.LookupList.Lookup)
        print("features %s" % " ".join(tags))
        print("lookups %d" % lookups)
        print(ots(font))


if __name__ == "__main__":
    main(sys.argv)
