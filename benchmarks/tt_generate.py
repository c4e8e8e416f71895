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
  tt_generate.py make PATH      -> writes the 20,000-glyph font of
                                   tests/support/large_tt_font.py

Seconds are processor time and time by the clock of the one save; peak_MB is
the growth of the peak resident memory over it.
"""
import io
import os
import sys
import tempfile
import time

from resident_memory import peak_mb, rss_mb, start_peak

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "support"))
import large_tt_font  # noqa: E402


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


def main():
    if sys.argv[1] == "make":
        large_tt_font.make(sys.argv[2])
    elif sys.argv[1] == "fonttools":
        fonttools(sys.argv[2])
    else:
        fontforge_generate(sys.argv[2])


if __name__ == "__main__":
    main()
