"""The peer's side of bench_cff_read (its font is made by otf_open.py).

  cff_read.py fonttools FONT -> "cpu_seconds seconds peak_MB": the 'CFF '
                                table of FONT decompiled from the font's
                                bytes in memory and every charstring drawn
                                through a recording pen, once in this fresh
                                process

fontTools' modules are loaded before anything is measured.
"""
import io
import sys
import time

from resident_memory import peak_mb, rss_mb, start_peak


def fonttools(path):
    from fontTools.pens.recordingPen import RecordingPen
    from fontTools.ttLib import TTFont, getTableClass

    with open(path, "rb") as f:
        data = f.read()
    getTableClass("CFF ")
    before = rss_mb()
    start_peak()
    cpu, wall = time.process_time(), time.perf_counter()
    font = TTFont(io.BytesIO(data), lazy=True)
    cff = font["CFF "].cff
    char_strings = cff[cff.fontNames[0]].CharStrings
    for name in char_strings.keys():
        char_strings[name].draw(RecordingPen())
    took_cpu, took_wall = time.process_time() - cpu, time.perf_counter() - wall
    print("%f %f %f" % (took_cpu, took_wall, peak_mb() - before))


def main():
    fonttools(sys.argv[2])


if __name__ == "__main__":
    main()
