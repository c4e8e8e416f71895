"""The peer of bench_layout_text: fontTools decompiles a font's GSUB and GPOS
and writes them as ttx XML.

  layout_text.py PATH FONT_NUMBER -> prints "cpu_seconds seconds peak_MB"

The glyph order is read before the timer starts (ours reads the tables
without naming glyphs either).
"""
import io
import sys
import time

from fontTools.ttLib import TTFont


def peak_kb():
    with open("/proc/self/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def main():
    font = TTFont(sys.argv[1], fontNumber=int(sys.argv[2]), lazy=True)
    font.getGlyphOrder()
    with open("/proc/self/clear_refs", "w") as f:
        f.write("5")
    before = peak_kb()
    wall = time.monotonic()
    cpu = time.process_time()
    out = io.StringIO()
    font.saveXML(out, tables=[t for t in ("GSUB", "GPOS") if t in font])
    took_cpu = time.process_time() - cpu
    took_wall = time.monotonic() - wall
    print("%f %f %f" % (took_cpu, took_wall, (peak_kb() - before) / 1024.0))


if __name__ == "__main__":
    main()
