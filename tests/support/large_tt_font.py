"""The 20,000-glyph TrueType font the generation benchmark and the round-trip
test share: DejaVu Sans's outlines repeated, its cmap on the first copy, a
kern table of 10,000 pairs.

    large_tt_font.py PATH  -> writes the font
"""
import sys

DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
GLYPHS = 20000


def make(path):
    from fontTools.fontBuilder import FontBuilder
    from fontTools.ttLib import TTFont, newTable
    from fontTools.ttLib.tables._k_e_r_n import KernTable_format_0

    source = TTFont(DEJAVU)
    order = source.getGlyphOrder()
    glyf = source["glyf"]
    names = []
    outlines = {}
    metrics = {}
    for i in range(GLYPHS):
        base = order[i % len(order)]
        name = base if i < len(order) else "copy%05d" % i
        names.append(name)
        # A composite's copies name the first copy's components.
        outlines[name] = glyf[base]
        metrics[name] = source["hmtx"][base]
    fb = FontBuilder(source["head"].unitsPerEm, isTTF=True)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap(source.getBestCmap())
    fb.setupGlyf(outlines)
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=source["hhea"].ascent, descent=source["hhea"].descent)
    fb.setupNameTable({"familyName": "Bench Large", "styleName": "Regular"})
    fb.setupOS2(sTypoAscender=source["OS/2"].sTypoAscender, sTypoDescender=source["OS/2"].sTypoDescender,
                usWinAscent=source["OS/2"].usWinAscent, usWinDescent=source["OS/2"].usWinDescent)
    fb.setupPost()
    table = KernTable_format_0()
    table.version = 0
    table.coverage = 1
    table.kernTable = {(names[i], names[i + 1]): -20 - i % 50 for i in range(0, GLYPHS, 2)}
    kern = newTable("kern")
    kern.version = 0
    kern.kernTables = [table]
    fb.font["kern"] = kern
    fb.save(path)



if __name__ == "__main__":
    make(sys.argv[1])
