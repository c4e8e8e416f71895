"""The peers' side of bench_tt_import, each doing the work of our import once
in this fresh process.

  tt_import.py fonttools FONT INDEX -> "cpu_seconds seconds peak_MB": the font of
                                      INDEX in FONT (a collection, or 0) read
                                      from its bytes in memory, every table
                                      decompiled and every glyph drawn through
                                      a pen
  tt_import.py fontforge FONT INDEX -> the same figures for FontForge opening
                                      that font from its file
  tt_import.py make PATH            -> writes a 65,535-glyph font (a quadratic
                                      square per glyph, a full-BMP cmap, no
                                      glyph names)

The modules a read uses are loaded before anything is measured, as our side
loads its glyph-name table first. Seconds are processor time and time by the
clock of the one read; peak_MB is the growth of the peak resident memory over
it. fontTools runs with its garbage collector on, as it does in use.
"""
import io
import sys
import time

from resident_memory import peak_mb, rss_mb, start_peak

GLYPHS = 65535


def fonttools_reader(path, index):
    """Loads fontTools' modules for this font (the table directory is read,
    no table) and answers the read to be measured."""
    from fontTools.pens.recordingPen import RecordingPen
    from fontTools.ttLib import TTFont, getTableClass

    with open(path, "rb") as f:
        data = f.read()
    for tag in TTFont(io.BytesIO(data), fontNumber=index, lazy=True).reader.keys():
        getTableClass(tag)

    def read():
        font = TTFont(io.BytesIO(data), fontNumber=index)
        for tag in font.keys():
            if tag != "GlyphOrder":
                font[tag]
        glyphs = font.getGlyphSet()
        for name in font.getGlyphOrder():
            glyphs[name].draw(RecordingPen())
        return font

    return read


def fontforge_reader(path, index):
    """Loads FontForge's module and answers the opening to be measured (a
    collection's font is named by its PostScript name)."""
    import fontforge

    names = fontforge.fontsInFile(path) if path.lower().endswith((".ttc", ".otc")) else []
    target = "%s(%s)" % (path, names[index]) if names else path
    return lambda: fontforge.open(target)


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
    readers = {"fonttools": fonttools_reader, "fontforge": fontforge_reader}
    read = readers[sys.argv[1]](sys.argv[2], int(sys.argv[3]))
    start_peak()
    before = rss_mb()
    start = time.perf_counter()
    start_cpu = time.process_time()
    font = read()
    elapsed = time.perf_counter() - start
    elapsed_cpu = time.process_time() - start_cpu
    peak = peak_mb() - before
    print("%.6f %.6f %.1f" % (elapsed_cpu, elapsed, peak))
    sys.stdout.flush()
    del font


if __name__ == "__main__":
    main()
