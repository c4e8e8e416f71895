"""The fontTools side of bench_sfnt, doing the same work as our code.

  sfnt.py parse FONT   -> "seconds peak_MB": decompile the tables of FONT
                          that our reader models (the others pass as bytes)
                          and compile the font again, in memory
  sfnt.py build        -> "seconds peak_MB": build a 65,535-glyph font (a
                          square per glyph) with a full-BMP format 4 cmap,
                          hdmx of 10 sizes and LTSH, and compile it

Seconds are the best of three runs; peak_MB is the growth of the peak
resident memory over the first run.
"""
import io
import sys
import time

from resident_memory import peak_mb, rss_mb, start_peak

GLYPHS = 65535
SIZES = (9, 10, 11, 12, 13, 14, 15, 16, 18, 20)


# The tables our reader models; the others (GSUB, GPOS, GDEF, ...) both
# sides pass through as bytes.
MODELLED = {"head", "hhea", "maxp", "hmtx", "loca", "glyf", "cmap", "name", "post", "OS/2", "kern", "cvt ",
            "fpgm", "prep", "gasp", "hdmx", "LTSH", "VDMX", "PCLT", "vhea", "vmtx"}


def parse(path):
    from fontTools.ttLib import TTFont

    with open(path, "rb") as f:
        data = io.BytesIO(f.read())
    font = TTFont(data)
    for tag in font.keys():
        if tag in MODELLED:
            font[tag]
    out = io.BytesIO()
    font.save(out)


def build():
    from fontTools.fontBuilder import FontBuilder
    from fontTools.pens.ttGlyphPen import TTGlyphPen
    from fontTools.ttLib import newTable

    names = [".notdef"] + ["g%05d" % i for i in range(1, GLYPHS)]
    fb = FontBuilder(2048, isTTF=True)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap({code: names[code] for code in range(1, GLYPHS)})
    glyphs = {}
    for i, name in enumerate(names):
        pen = TTGlyphPen(None)
        x = i % 100
        pen.moveTo((x, 0))
        pen.lineTo((x, 700))
        pen.lineTo((x + 500, 700))
        pen.lineTo((x + 500, 0))
        pen.closePath()
        glyphs[name] = pen.glyph()
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics({name: (600 + i % 7, i % 100) for i, name in enumerate(names)})
    fb.setupHorizontalHeader(ascent=1600, descent=-400)
    fb.setupOS2()
    fb.setupPost(keepGlyphNames=False)  # as ours: no names (version 3)
    hdmx = newTable("hdmx")
    hdmx.hdmx = {ppem: {name: (ppem * (600 + i % 7)) // 2048 for i, name in enumerate(names)} for ppem in SIZES}
    fb.font["hdmx"] = hdmx
    ltsh = newTable("LTSH")
    ltsh.version = 0
    ltsh.yPels = {name: 1 for name in names}
    fb.font["LTSH"] = ltsh
    out = io.BytesIO()
    fb.font.save(out)


def main():
    what = sys.argv[1]
    start_peak()
    before = rss_mb()
    best = None
    peak = None
    for run in range(3):
        start = time.perf_counter()
        parse(sys.argv[2]) if what == "parse" else build()
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
        if peak is None:
            peak = peak_mb() - before
    print("%.6f %.1f" % (best, peak))


if __name__ == "__main__":
    main()
