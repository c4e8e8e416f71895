"""Checks GLYPH::ConvertToCurves (curves_dump) on every glyph of a TrueType
font read by fontTools (a fixed sample of its glyphs under the sanitizers):
each quadratic piece of a glyph, sampled, lies within sqrt(3) units plus
rounding of the cubic curves that replaced its run. (Debian 12's fontTools
has no quadratic-to-cubic converter of its own; the distances are measured
here.)

Usage: check_curves_fonttools.py CURVES_DUMP FONT [--part K/N]
(with a part, every Nth glyph from the Kth)
"""

import math
import os
import subprocess
import sys

from fontTools.ttLib import TTFont

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from glyph_sample import chosen, part_argument  # noqa: E402

# sqrt(3): the fitting's squared tolerance 3.0; 1: the rounding of the
# cubic's control points and of the samples' nearest polyline.
TOLERANCE = math.sqrt(3.0) + 1.0
SAMPLES = 8     # per quadratic piece
STEPS = 24      # per cubic, for its polyline


def contours_of(glyph, glyf):
    """Each contour of two points or more as a list of (x, y, on) starting
    at an on-curve point; None when a contour has no on-curve point."""
    coords, ends, flags = glyph.getCoordinates(glyf)
    out = []
    start = 0
    for end in ends:
        pts = [(int(coords[i][0]), int(coords[i][1]), flags[i] & 1) for i in range(start, end + 1)]
        start = end + 1
        first = next((k for k, p in enumerate(pts) if p[2]), None)
        if first is None:
            return None
        # A contour of one point has no segment; the rebuilt outline drops
        # it, as it drops every empty contour.
        if len(pts) > 1:
            out.append(pts[first:] + pts[:first])
    return out


def pieces(contour):
    """The quadratic pieces and lines of a contour between its on-curve
    points, grouped in runs: [(start, [controls], end)]."""
    runs = []
    n = len(contour)
    k = 0
    while k < n:
        a = contour[k]
        offs = []
        k += 1
        while k < n and not contour[k][2]:
            offs.append(contour[k])
            k += 1
        b = contour[k] if k < n else contour[0]
        runs.append(((a[0], a[1]), [(p[0], p[1]) for p in offs], (b[0], b[1])))
    return runs


def quad_samples(start, offs, end):
    pts = []
    for i, c in enumerate(offs):
        a = start if i == 0 else ((offs[i - 1][0] + c[0]) / 2, (offs[i - 1][1] + c[1]) / 2)
        b = end if i == len(offs) - 1 else ((c[0] + offs[i + 1][0]) / 2, (c[1] + offs[i + 1][1]) / 2)
        for s in range(SAMPLES + 1):
            t = s / SAMPLES
            u = 1 - t
            pts.append((u * u * a[0] + 2 * u * t * c[0] + t * t * b[0],
                        u * u * a[1] + 2 * u * t * c[1] + t * t * b[1]))
    return pts


def cubic_polyline(p0, p1, p2, p3):
    out = []
    for s in range(STEPS + 1):
        t = s / STEPS
        u = 1 - t
        out.append((u ** 3 * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t ** 3 * p3[0],
                    u ** 3 * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t ** 3 * p3[1]))
    return out


def distance_to_polyline(p, line):
    best = float("inf")
    for a, b in zip(line, line[1:]):
        dx, dy = b[0] - a[0], b[1] - a[1]
        l2 = dx * dx + dy * dy
        t = 0 if l2 == 0 else max(0, min(1, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / l2))
        best = min(best, math.hypot(p[0] - a[0] - t * dx, p[1] - a[1] - t * dy))
    return best


def main():
    args = sys.argv[1:]
    part = part_argument(args)
    dump, font_path = args[0], args[1]
    font = TTFont(font_path)
    glyf = font["glyf"]
    feed, expected = [], {}
    for name in chosen(font.getGlyphOrder(), part):
        contours = contours_of(glyf[name], glyf)
        if contours is None:
            continue
        feed.append("glyph " + name)
        for contour in contours:
            feed.append("M %d %d" % contour[0][:2])
            for x, y, on in contour[1:]:
                feed.append("%s %d %d" % ("L" if on else "O", x, y))
        feed.append("end")
        expected[name] = contours
    out = subprocess.run([dump], input="\n".join(feed) + "\n", capture_output=True, text=True,
                         check=True).stdout.split("\n")
    failures, glyphs, worst, runs = [], 0, 0.0, 0
    name, nodes = None, []
    for line in out:
        f = line.split()
        if not f:
            continue
        if f[0] == "glyph":
            name, nodes = f[1], []
            continue
        if f[0] == "failed":
            failures.append("%s: the conversion failed" % name)
            continue
        if f[0] != "end":
            nodes.append((f[0], [int(v) for v in f[1:]]))
            continue
        glyphs += 1
        # Split the converted nodes into contours and walk each with the
        # source runs: every source on-curve point is a node of the result.
        converted = []
        for kind, v in nodes:
            if kind == "M":
                converted.append([("M", v)])
            else:
                converted[-1].append((kind, v))
        source = expected[name]
        if len(converted) != len(source):
            failures.append("%s: %d contours, source %d" % (name, len(converted), len(source)))
            continue
        for contour, src in zip(converted, source):
            segs = []  # (start, kind, points) of each converted segment
            cur = tuple(contour[0][1])
            for kind, v in contour[1:]:
                end = (v[-2], v[-1])
                segs.append((cur, kind, v))
                cur = end
            start = tuple(contour[0][1])
            if cur != start:
                segs.append((cur, "L", list(start)))
            k = 0
            for a, offs, b in pieces(src):
                if not offs:
                    continue
                runs += 1
                # The converted segments from a to b.
                while k < len(segs) and segs[k][0] != a:
                    k += 1
                line = []
                j = k
                while j < len(segs):
                    s, kind, v = segs[j]
                    if kind == "C":
                        line += cubic_polyline(s, (v[0], v[1]), (v[2], v[3]), (v[4], v[5]))
                    else:
                        line += [s, (v[0], v[1])]
                    j += 1
                    if (v[-2], v[-1]) == b:
                        break
                if not line:
                    failures.append("%s: run from %s not found" % (name, a))
                    continue
                k = j
                d = max(distance_to_polyline(p, line) for p in quad_samples(a, offs, b))
                worst = max(worst, d)
                if d > TOLERANCE:
                    failures.append("%s: run from %s is %.2f units off" % (name, a, d))
    for line in failures[:60]:
        print(line)
    print("%d glyphs, %d quadratic runs (farthest %.2f units), %d failures"
          % (glyphs, runs, worst, len(failures)))
    if glyphs != len(expected) or runs == 0:
        print("the dump did not report every glyph")
        return 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
