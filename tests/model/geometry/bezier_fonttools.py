"""Compares the curve geometry written by BezierDump.Write with fontTools'
bezierTools: bounds, splits, sub-curves, points, arc lengths, quadratic roots
and quadratic splits, each within the rounding our code applies.

Usage: bezier_fonttools.py DUMP_FILE
"""

import math
import sys

from fontTools.misc.bezierTools import (
    calcCubicArcLength,
    calcCubicBounds,
    cubicPointAtT,
    quadraticPointAtT,
    solveQuadratic,
    splitCubicAtT,
    splitQuadraticAtT,
)

failures = []
checks = {}


def check(kind, ok, message):
    checks[kind] = checks.get(kind, 0) + 1
    if not ok:
        failures.append(kind + ": " + message)


def eps(*values):
    # fontTools evaluates through polynomial coefficients; allow for its
    # rounding error, which grows with the size of the coordinates.
    return 1e-9 * (1 + max(abs(v) for v in values))


def rounded(v, e):
    """The integers our rounding rule, ceil(v - 0.5), may give for a value
    known to within e (both neighbours when v lies at a half)."""
    return {math.ceil(v - e - 0.5), math.ceil(v + e - 0.5)}


def points(values):
    return [(values[i], values[i + 1]) for i in range(0, len(values), 2)]


def check_split_cubic(kind, ours, ft, inner_first, e, context):
    """ours: four integer points; ft: four float points. The end at the cut
    is rounded directly, the handle beside it as an offset from it, the
    other handle directly; the far end is an input point."""
    for axis in (0, 1):
        o = [p[axis] for p in ours]
        f = [p[axis] for p in ft]
        if inner_first:  # the cut is at index 0, its handle at 1
            ok = (o[0] in rounded(f[0], e) and o[1] - o[0] in rounded(f[1] - f[0], e)
                  and o[2] in rounded(f[2], e) and o[3] in rounded(f[3], e))
        else:  # the cut is at index 3, its handle at 2
            ok = (o[0] in rounded(f[0], e) and o[1] in rounded(f[1], e)
                  and o[2] - o[3] in rounded(f[2] - f[3], e) and o[3] in rounded(f[3], e))
        check(kind, ok, "%s axis %d ours %s fontTools %s" % (context, axis, o, f))


def main(path):
    curve = spline = None
    with open(path) as f:
        for line in f:
            words = line.split()
            tag, rest = words[0], words[1:]
            if tag == "curve":
                curve = points([int(v) for v in rest])
                mag = max(abs(v) for p in curve for v in p)
                e = eps(mag)
                context = str(curve)
            elif tag == "bounds":
                left, top, right, bottom = (int(v) for v in rest)
                x0, y0, x1, y1 = calcCubicBounds(*curve)

                # An edge set by an end point is that coordinate exactly; an
                # edge set by an inner extreme is its floor or ceiling, either
                # neighbour where the extreme lies within rounding error of a
                # whole unit.
                def edge(ours, v, widen, ends):
                    if v in ends:
                        return ours == v
                    return ours in {widen(v - e), widen(v + e)}

                xs = (curve[0][0], curve[3][0])
                ys = (curve[0][1], curve[3][1])
                ok = (edge(left, x0, math.floor, xs) and edge(top, y0, math.floor, ys)
                      and edge(right, x1, math.ceil, xs) and edge(bottom, y1, math.ceil, ys))
                check("bounds", ok, "%s ours %s fontTools %s" % (
                    context, (left, top, right, bottom), (x0, y0, x1, y1)))
            elif tag == "point":
                t, x, y = (float(v) for v in rest)
                fx, fy = cubicPointAtT(*curve, t)
                check("point", abs(x - fx) <= e and abs(y - fy) <= e,
                      "%s t %g ours %r fontTools %r" % (context, t, (x, y), (fx, fy)))
            elif tag == "split":
                t = float(rest[0])
                values = [int(v) for v in rest[1:]]
                left, right = points(values[:8]), points(values[8:])
                ft_left, ft_right = splitCubicAtT(*curve, t)
                check("split", left[0] == curve[0] and right[3] == curve[3] and left[3] == right[0],
                      "%s t %g ends" % (context, t))
                check_split_cubic("split", left, ft_left, False, e, "%s t %g left" % (context, t))
                check_split_cubic("split", right, ft_right, True, e, "%s t %g right" % (context, t))
            elif tag == "sub":
                t1, t2 = float(rest[0]), float(rest[1])
                ours = points([int(v) for v in rest[2:]])
                middle = splitCubicAtT(*curve, t1, t2)[1]
                # Both ends are cuts: each handle is an offset from its end.
                for axis in (0, 1):
                    o = [p[axis] for p in ours]
                    m = [p[axis] for p in middle]
                    ok = (o[0] in rounded(m[0], e) and o[3] in rounded(m[3], e)
                          and o[1] - o[0] in rounded(m[1] - m[0], e)
                          and o[2] - o[3] in rounded(m[2] - m[3], e))
                    check("sub-curve", ok, "%s %g..%g axis %d ours %s fontTools %s" % (
                        context, t1, t2, axis, o, m))
            elif tag == "length":
                n, ours = int(rest[0]), float(rest[1])
                if n == 20:
                    exact = calcCubicArcLength(*curve, tolerance=1e-7)
                # Simpson's rule: close at 200 intervals, looser at 20, and
                # loosest where the speed vanishes (cusps), which it
                # integrates only to about h^1.5.
                speeds = [math.hypot(*[3 * (curve[i + 1][a] - curve[i][a]) for a in (0, 1)])
                          for i in range(3)]
                relative = 2e-4 if n == 200 else 2e-2
                if min(speeds) == 0 or exact < 1:
                    relative *= 5
                check("length", abs(ours - exact) <= relative * exact + 1e-9,
                      "%s n %d ours %.9g fontTools %.9g" % (context, n, ours, exact))
            elif tag == "quad":
                a, b, c = (float(v) for v in rest[:3])
                count, r0, r1 = int(rest[3]), float(rest[4]), float(rest[5])
                unit, u0, u1 = int(rest[6]), float(rest[7]), float(rest[8])
                ft = sorted(solveQuadratic(a, b, c))
                ours = [r0, r1][:count]
                tol = lambda r: 1e-7 * (1 + abs(r))
                if count == 1 and len(ft) == 2:  # a double root, which fontTools lists twice
                    ft = ft[:1] if abs(ft[0] - ft[1]) <= tol(ft[0]) else ft
                ok = len(ft) == count and all(abs(x - y) <= tol(y) for x, y in zip(ours, ft))
                check("quadratic roots", ok, "%s %g %g %g ours %s fontTools %s" % (
                    context, a, b, c, ours, ft))
                inside = [r for r in ft if -1e-12 <= r <= 1 + 1e-12]
                certain = [r for r in inside if 1e-12 < r < 1 - 1e-12]
                ours_unit = [u0, u1][:unit]
                ok = (len(certain) <= unit <= len(inside)
                      and all(0 <= r <= 1 for r in ours_unit)
                      and ours_unit == sorted(ours_unit)
                      and all(any(abs(r - x) <= tol(x) for x in inside) for r in ours_unit))
                check("quadratic roots in 0..1", ok, "%s %g %g %g ours %s fontTools %s" % (
                    context, a, b, c, ours_unit, inside))
            elif tag == "spline":
                spline = points([int(v) for v in rest])
            elif tag == "spoint":
                t, x, y = (float(v) for v in rest)
                fx, fy = quadraticPointAtT(*spline, t)
                check("quadratic point", abs(x - fx) <= e and abs(y - fy) <= e,
                      "%s t %g ours %r fontTools %r" % (spline, t, (x, y), (fx, fy)))
            elif tag == "ssplit":
                t = float(rest[0])
                values = [int(v) for v in rest[1:]]
                first, second = points(values[:6]), points(values[6:])
                ft_first, ft_second = splitQuadraticAtT(*spline, t)
                ok = first[0] == spline[0] and second[2] == spline[2]
                for axis in (0, 1):
                    ok = ok and all(first[i][axis] in rounded(ft_first[i][axis], e) for i in (1, 2))
                    ok = ok and all(second[i][axis] in rounded(ft_second[i][axis], e) for i in (0, 1))
                check("quadratic split", ok, "%s t %g ours %s %s fontTools %s %s" % (
                    spline, t, first, second, ft_first, ft_second))
            else:
                failures.append("unknown line: " + line.strip())

    for kind in sorted(checks):
        print("%-24s %6d checks" % (kind, checks[kind]))
    if not checks:
        failures.append("the dump holds no results")
    for message in failures[:40]:
        print("MISMATCH", message)
    if failures:
        print("%d mismatches" % len(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
