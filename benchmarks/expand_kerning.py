"""The peer of the Expand Kerning benchmark: feaLib compiles the class
kerning of a feature file into a font of the listed glyphs; prints the
processor time of the compilation in milliseconds and the peak resident
memory it took in megabytes.

    expand_kerning.py <glyph names file, one per line> <fea file>
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import resident_memory  # noqa: E402

from fontTools.feaLib.builder import addOpenTypeFeaturesFromString  # noqa: E402
from fontTools.fontBuilder import FontBuilder  # noqa: E402


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        names = [n for n in f.read().split("\n") if n]
    with open(sys.argv[2], encoding="utf-8") as f:
        fea = f.read()
    fb = FontBuilder(1000, isTTF=False)
    fb.setupGlyphOrder([".notdef"] + names)
    font = fb.font
    before = resident_memory.rss_mb()
    resident_memory.start_peak()
    start = time.process_time()
    addOpenTypeFeaturesFromString(font, fea)
    font["GPOS"].compile(font)
    ms = (time.process_time() - start) * 1000
    print(ms, max(resident_memory.peak_mb() - before, 0.0))


main()
