"""Independent check of curve bending: each line of the file holds a cubic
segment (four points), the parameter t at which it was pressed and the
pointer where the drag ended, in font units. The point of the curve at t,
found with fontTools' bezierTools, must lie within 1 unit of the pointer.
Prints one line per case and exits 1 when a case is off."""
import math
import sys

from fontTools.misc.bezierTools import splitCubicAtT

bad = 0
with open(sys.argv[1]) as f:
    for line in f:
        v = [float(x) for x in line.split()]
        if len(v) != 11:
            continue
        p = [(v[0], v[1]), (v[2], v[3]), (v[4], v[5]), (v[6], v[7])]
        t, px, py = v[8], v[9], v[10]
        x, y = splitCubicAtT(*p, t)[0][-1]
        d = math.hypot(x - px, y - py)
        print(f"t {t:.4f} curve ({x:.2f}, {y:.2f}) pointer ({px:.0f}, {py:.0f}) distance {d:.3f}")
        if d > 1.0:
            bad += 1
sys.exit(1 if bad else 0)
