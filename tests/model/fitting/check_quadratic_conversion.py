"""Converts every cubic of a CFF font to quadratics with our conversion and
checks, by independent sampling, that each stays within the conversion's
tolerance.

The conversion accepts a piece when the four control-point differences
between the cubic's part and the quadratic raised to a cubic (the inner two
blended three quarters toward their end) have squared lengths of at most
2.0. Undoing the blend, the difference curve is a combination of those four
values whose weights sum, at worst (t = 1/3), to 29/27; so no point of an
accepted piece lies farther than sqrt(2) x 29/27 (about 1.52 units) from the
cubic. That bound, plus a hundredth for the sampling, is what is checked.

The conversion takes two kinds of result untested: the ten-piece chain of
last resort and the halves of a cubic with a retracted handle. They are
reported apart and checked against the same bound: the font must not need
the untested ways to go wrong.

Usage: check_quadratic_conversion.py DUMP_TOOL FONT WORK_DIR
"""

import math
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cubic_quadratic as cq  # noqa: E402

BOUND = math.sqrt(2.0) * 29 / 27 + 0.01


def main():
    tool, font, work = sys.argv[1:4]
    os.makedirs(work, exist_ok=True)
    cubic_path = os.path.join(work, "cubics.txt")
    quad_path = os.path.join(work, "quadratics.txt")
    glyphs, curves = cq.export_cubics(font, cubic_path)
    subprocess.run([tool, cubic_path, quad_path], check=True, stdout=subprocess.DEVNULL)
    cubics = cq.read_cubics(cubic_path)
    runs = cq.read_quadratics(quad_path)
    if len(runs) != len(cubics) or curves == 0:
        print("FAIL: %d cubics, %d conversions" % (len(cubics), len(runs)))
        return 1
    try:
        measured = cq.deviations(cubics, runs)
    except ValueError as e:
        print("FAIL: %s" % e)
        return 1
    worst = {"tested": (0.0, None), "untested": (0.0, None)}
    counts = {"tested": 0, "untested": 0}
    failures = []
    for c, run, d in zip(cubics, runs, measured):
        retracted = (c[0] == c[1]).all() or (c[2] == c[3]).all()
        offs, longest = 0, 0
        for _, on in run:
            offs = 0 if on else offs + 1
            longest = max(longest, offs)
        kind = "untested" if retracted or longest >= 10 else "tested"
        counts[kind] += 1
        if d > worst[kind][0]:
            worst[kind] = (d, c.tolist())
        if d > BOUND:
            failures.append("%s -> %s deviates %.3f" % (c.tolist(), run, d))
    print("%d glyphs, %d cubics; bound %.3f" % (glyphs, curves, BOUND))
    for kind in ("tested", "untested"):
        print("%s: %d cubics, largest deviation %.3f at %s"
              % (kind, counts[kind], worst[kind][0], worst[kind][1]))
    if failures:
        print("FAIL: %d cubics beyond the bound" % len(failures))
        for f in failures[:20]:
            print("  " + f)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
