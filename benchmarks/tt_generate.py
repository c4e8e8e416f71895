"""The peers' side of bench_tt_generate, each doing the work of our
generation once in this fresh process, and its large fixture.

  tt_generate.py fonttools FONT -> "cpu_seconds seconds peak_MB": an
                                   equivalent of FONT built with fontBuilder
                                   (glyph order, outlines, metrics, cmap,
                                   names, OS/2, post, kern), then saved into
                                   memory with TTFont.save; only the save is
                                   measured
  tt_generate.py fontforge FONT -> the same figures for FontForge generating
                                   a .ttf of FONT, opened before the
                                   measure
  tt_generate.py make PATH      -> writes a 20,000-glyph font: DejaVu Sans's
                                   outlines repeated, its cmap on the first
                                   copy, a kern table of 10,000 pairs

Seconds are processor time and time by the clock of the one save; peak_MB is
the growth of the peak resident memory over it.
"""
import io
import os
import sys
import tempfile
import time

from resident_memory import peak_mb, rss_mb, start_peak

DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
GLYPHS = 20000


def equivalent(path):
    """A TTFont built with fontBuilder from the tables of the font at path."""
    from fontTools.fontBuilder import FontBuilder
    from fontTools.ttLib import TTFont, newTable

    source = TTFont(path)
    order = source.getGlyphOrder()
    glyf = source["glyf"]
    fb = FontBuilder(source["head"].unitsPerEm, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap(source.getBestCmap())
    fb.setupGlyf({name: glyf[name] for name in order})
    fb.setupHorizontalMetrics({name: source["hmtx"][name] for name in order})
    fb.setupHorizontalHeader(ascent=source["hhea"].ascent, descent=source["hhea"].descent)
    fb.setupNameTable({"familyName": "Bench", "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost()
    if "kern" in source:
        kern = newTable("kern")
        kern.version = 0
        kern.kernTables = source["kern"].kernTables
        fb.font["kern"] = kern
    return fb.font


def fonttools(path):
    font = equivalent(path)
    font.save(io.BytesIO())  # every table class loaded once
    font = equivalent(path)
    before = rss_mb()
    start_peak()
    cpu, wall = time.process_time(), time.perf_counter()
    font.save(io.BytesIO())
    took_cpu, took_wall = time.process_time() - cpu, time.perf_counter() - wall
    print("%f %f %f" % (took_cpu, took_wall, peak_mb() - before))


def fontforge_generate(path):
    import fontforge

    font = fontforge.open(path)
    handle, out = tempfile.mkstemp(suffix=".ttf")
    os.close(handle)
    try:
        before = rss_mb()
        start_peak()
        cpu, wall = time.process_time(), time.perf_counter()
        font.generate(out)
        took_cpu, took_wall = time.process_time() - cpu, time.perf_counter() - wall
    finally:
        os.remove(out)
    print("%f %f %f" % (took_cpu, took_wall, peak_mb() - before))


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


def main():
    if sys.argv[1] == "make":
        make(sys.argv[2])
    elif sys.argv[1] == "fonttools":
        fonttools(sys.argv[2])
    else:
        fontforge_generate(sys.argv[2])


if __name__ == "__main__":
    main()
