"""The Python side of bench_cu2qu: exports the font's cubics, runs fontTools'
cu2qu over them, and measures conversions with the independent sampling of
tests/model/fitting/cubic_quadratic.py.

  cu2qu.py export FONT CUBICS
  cu2qu.py fonttools CUBICS MAX_ERR     -> "seconds points max_deviation"
                                           (seconds: the mean of five passes,
                                           the garbage collector off)
  cu2qu.py measure CUBICS QUADRATICS    -> "points max_deviation"

Points are counted after each cubic's start: off-curve points and on-curve
points, an on-curve point that repeats the one before it not counted.
fontTools' points are measured as it returns them (unrounded).
"""

import gc
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "model", "fitting"))
import cubic_quadratic as cq  # noqa: E402


def fonttools(cubic_path, max_err):
    from fontTools.cu2qu import curve_to_quadratic

    cubics = cq.read_cubics(cubic_path)
    curves = [[tuple(p) for p in c.tolist()] for c in cubics]
    # Timed as ours is: the mean of repeated passes, with no collector
    # pauses (C++ has none).
    passes = 5
    total = 0.0
    gc.disable()
    for _ in range(passes):
        start = time.perf_counter()
        results = [curve_to_quadratic(c, max_err) for c in curves]
        total += time.perf_counter() - start
    gc.enable()
    best = total / passes
    runs = [[(p, 0) for p in r[1:-1]] + [(r[-1], 1)] for r in results]
    points = sum(cq.point_count(r) for r in runs)
    print("%.9f %d %.4f" % (best, points, cq.deviations(cubics, runs).max()))


def measure(cubic_path, quad_path):
    cubics = cq.read_cubics(cubic_path)
    runs = cq.read_quadratics(quad_path)
    if len(runs) != len(cubics):
        sys.exit("cu2qu.py: %d cubics but %d conversions" % (len(cubics), len(runs)))
    points = sum(cq.point_count(r) for r in runs)
    print("%d %.4f" % (points, cq.deviations(cubics, runs).max()))


def main():
    mode = sys.argv[1]
    if mode == "export":
        cq.export_cubics(sys.argv[2], sys.argv[3])
    elif mode == "fonttools":
        fonttools(sys.argv[2], float(sys.argv[3]))
    elif mode == "measure":
        measure(sys.argv[2], sys.argv[3])
    else:
        sys.exit("cu2qu.py: unknown mode " + mode)


if __name__ == "__main__":
    main()
