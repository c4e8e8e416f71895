"""The fontTools side of bench_tt_import, doing the same work as our import.

  tt_import.py import FONT INDEX -> "seconds peak_MB cpu_seconds": the font of INDEX in
                                   FONT (a collection, or 0) read from its
                                   bytes in memory, every table decompiled
                                   and every glyph drawn through a pen
  tt_import.py make PATH         -> writes a 65,535-glyph font (a quadratic
                                   square per glyph, a full-BMP cmap, no glyph names)

Seconds (by the clock, and processor time) are the best of three runs; peak_MB is the growth of the peak
resident memory over the first run, measured from after fontTools' modules
are loaded.
"""
import io
import sys
import time

from resident_memory import peak_mb, rss_mb, start_peak

GLYPHS = 65535


def load_modules(data, index):
    """The modules a read of this font uses, loaded before anything is
    measured (the table directory is read, no table)."""
    from fontTools.pens.recordingPen import RecordingPen  # noqa: F401
    from fontTools.ttLib import TTFont, getTableClass

    for tag in TTFont(io.BytesIO(data), fontNumber=index, lazy=True).reader.keys():
        getTableClass(tag)


def read(data, index):
    from fontTools.pens.recordingPen import RecordingPen
    from fontTools.ttLib import TTFont

    font = TTFont(io.BytesIO(data), fontNumber=index)
    for tag in font.keys():
        if tag != "GlyphOrder":
            font[tag]
    glyphs = font.getGlyphSet()
    for name in font.getGlyphOrder():
        glyphs[name].draw(RecordingPen())


def make(path):
    from fontTools.fontBuilder import FontBuilder
    from fontTools.pens.ttGlyphPen import TTGlyphPen

    names = [".notdef"] + ["g%05d" % i for i in range(1, GLYPHS)]
    fb = FontBuilder(2048, isTTF=True)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap({code: names[code] for code in range(1, GLYPHS) if not 0xD800 <= code <= 0xDFFF})
    glyphs = {}
    for i, name in enumerate(names):
        pen = TTGlyphPen(None)
        x = i % 100
        pen.moveTo((x + 250, 0))
        pen.qCurveTo((x + 500, 0), (x + 500, 350))
        pen.qCurveTo((x + 500, 700), (x + 250, 700))
        pen.qCurveTo((x, 700), (x, 350))
        pen.qCurveTo((x, 0), (x + 250, 0))
        pen.closePath()
        glyphs[name] = pen.glyph()
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics({name: (600 + i % 7, i % 100) for i, name in enumerate(names)})
    fb.setupHorizontalHeader(ascent=1600, descent=-400)
    fb.setupNameTable({"familyName": "Large", "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost(keepGlyphNames=False)  # 65,535 names overflow a version-2 post table
    fb.font.save(path)


def main():
    if sys.argv[1] == "make":
        make(sys.argv[2])
        return
    with open(sys.argv[2], "rb") as f:
        data = f.read()
    index = int(sys.argv[3])
    load_modules(data, index)
    start_peak()
    before = rss_mb()
    best = None
    best_cpu = None
    peak = None
    for run in range(3):
        start = time.perf_counter()
        start_cpu = time.process_time()
        read(data, index)
        elapsed = time.perf_counter() - start
        elapsed_cpu = time.process_time() - start_cpu
        best = elapsed if best is None else min(best, elapsed)
        best_cpu = elapsed_cpu if best_cpu is None else min(best_cpu, elapsed_cpu)
        if peak is None:
            peak = peak_mb() - before
    print("%.6f %.1f %.6f" % (best, peak, best_cpu))


if __name__ == "__main__":
    main()
