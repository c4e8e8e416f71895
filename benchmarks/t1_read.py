"""The fontTools side of bench_t1_read.

  t1_read.py t1lib FILE... -> "cpu_seconds seconds peak_MB": every FILE
                             parsed by fontTools' t1Lib and every glyph drawn
                             through a recording pen, in this process

fontTools' modules are loaded before anything is measured.
"""
import sys
import time

from resident_memory import peak_mb, rss_mb, start_peak


def main():
    from fontTools.pens.recordingPen import RecordingPen
    from fontTools.t1Lib import T1Font

    before = rss_mb()
    start_peak()
    cpu, wall = time.process_time(), time.perf_counter()
    for path in sys.argv[2:]:
        font = T1Font(path)
        glyphs = font.getGlyphSet()
        for name in glyphs.keys():
            glyphs[name].draw(RecordingPen())
    took_cpu, took_wall = time.process_time() - cpu, time.perf_counter() - wall
    print("%f %f %f" % (took_cpu, took_wall, peak_mb() - before))


if __name__ == "__main__":
    main()
