"""Checks PointInGlyph (point_in_glyph_cairo_dump) against cairo's in-fill
on a grid of points over every glyph of a sample of a TrueType font's
glyphs (every EVERY-th, a fixed sample under the sanitizers), drawn
through fontTools with quadratic segments raised to cubics and coordinates
rounded: inside and outside must agree at every point not within two
units of the outline.

Usage: check_point_in_glyph_cairo.py DUMP FONT [EVERY]
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from fonttools_outlines import run_cubic_sample  # noqa: E402


def main():
    font_path, inputs, out = run_cubic_sample(sys.argv[1:], lambda lines: lines)
    compared = glyphs = inside = 0
    failures = []
    name = None
    for line in out:
        f = line.split()
        if not f:
            continue
        if f[0] == "glyph":
            name = f[1]
            glyphs += 1
            compared += int(f[2])
            inside += int(f[4])
            if int(f[3]) != 0:
                failures.append("%s: %s of %s points disagree" % (name, f[3], f[2]))
        elif f[0] == "at":
            failures.append("  %s at (%s, %s): ours says %s" % (name, f[1], f[2], "inside" if f[3] == "1" else "outside"))
    # Every glyph answered, and the grid saw both sides of the outlines.
    if glyphs != len(inputs) or compared < 100 * glyphs or not 0 < inside < compared:
        print("%s: %d of %d glyphs answered, %d points compared, %d inside" %
              (font_path, glyphs, len(inputs), compared, inside))
        return 1
    if failures:
        print("\n".join(failures[:40]))
        return 1
    print("%s: %d glyphs, %d points agree (%d inside)" % (font_path, glyphs, compared, inside))
    return 0


if __name__ == "__main__":
    sys.exit(main())
