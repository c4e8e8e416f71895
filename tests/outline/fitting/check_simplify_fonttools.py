"""Checks Simplify Path (simplify_dump) on a sample of DejaVu Sans glyphs,
their quadratic outlines raised to cubics and rounded, at modes 1 to 5 with
nodes at extremes (1000 units per em):
- each fitted curve's bounds (fontTools calcCubicBounds) lie within the
  tolerance (plus one unit of rounding) of the box of its ends: its
  extremes are nodes, and a curve ending at one may overshoot it only as
  far as the fit may stray;
- sampled independently, every point of the result lies within the mode's
  tolerance (plus 2 units: the rounding of the result and the chords it is
  measured on) of the input, and every point of the input within that of
  the result.
The node counts of FontForge's simplify at the same tolerances are printed
beside ours.

Usage: check_simplify_fonttools.py SIMPLIFY_DUMP FONT [EVERY] [--part K/N]
"""

import math
import os
import sys

import numpy as np
from fontTools.misc.bezierTools import calcCubicBounds

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from fonttools_outlines import run_cubic_sample  # noqa: E402


def parse(lines):
    """Contours as lists of segments ((x0, y0), ..., end), closing lines
    included."""
    contours = []
    cur = start = None
    for line in lines:
        f = line.split()
        v = [int(x) for x in f[1:]]
        if f[0] == "M":
            if cur is not None and cur != start:
                contours[-1].append((cur, start))
            cur = start = (v[0], v[1])
            contours.append([])
        elif f[0] == "L":
            contours[-1].append((cur, (v[0], v[1])))
            cur = (v[0], v[1])
        elif f[0] == "C":
            pts = [(v[0], v[1]), (v[2], v[3]), (v[4], v[5])]
            contours[-1].append((cur,) + tuple(pts))
            cur = pts[2]
    if cur is not None and cur != start:
        contours[-1].append((cur, start))
    return contours


def sample(contours, steps=12):
    pts = []
    for c in contours:
        for seg in c:
            t = np.linspace(0, 1, steps if len(seg) == 4 else 8)[:, None]
            p = np.array(seg, dtype=float)
            if len(seg) == 2:
                pts.append(p[0] * (1 - t) + p[1] * t)
            else:
                u = 1 - t
                pts.append(u ** 3 * p[0] + 3 * t * u * u * p[1] + 3 * t * t * u * p[2] + t ** 3 * p[3])
    return np.concatenate(pts) if pts else np.zeros((0, 2))


def polyline(contours):
    """Start and end points of fine chords along the outline."""
    pts = []
    for c in contours:
        seq = sample([c], steps=16)
        if len(seq) > 1:
            pts.append((seq[:-1], seq[1:]))
    if not pts:
        return np.zeros((0, 2)), np.zeros((0, 2))
    return np.concatenate([a for a, _ in pts]), np.concatenate([b for _, b in pts])


def farthest(points, chords):
    """The largest distance from a point to its nearest chord."""
    a, b = chords
    if len(points) == 0 or len(a) == 0:
        return 0.0
    ax, ay = a[None, :, 0], a[None, :, 1]
    dx, dy = (b[:, 0] - a[:, 0])[None, :], (b[:, 1] - a[:, 1])[None, :]
    dd = np.maximum(dx * dx + dy * dy, 1e-12)
    worst = 0.0
    for i in range(0, len(points), 512):
        px, py = points[i:i + 512, 0:1], points[i:i + 512, 1:2]
        rx, ry = px - ax, py - ay
        t = np.clip((rx * dx + ry * dy) / dd, 0, 1)
        ex, ey = rx - t * dx, ry - t * dy
        worst = max(worst, float(np.sqrt((ex * ex + ey * ey).min(1).max())))
    return worst


def diagonal(contours):
    xs = [p[0] for c in contours for s in c for p in s]
    ys = [p[1] for c in contours for s in c for p in s]
    return math.hypot(max(xs) - min(xs), max(ys) - min(ys)) if xs else 0.0


def fontforge_counts(font_path, names):
    """On-curve points after FontForge's simplify at each mode's tolerance,
    over the same glyphs, shown beside ours (not compared); None without
    the module."""
    try:
        import fontforge  # noqa: PLC0415
    except ImportError:
        return None
    ff = fontforge.open(font_path)
    counts = {}
    for m in range(1, 5):
        total = 0
        for name in names:
            if name not in ff:
                continue
            layer = ff[name].foreground.dup()
            layer.is_quadratic = False
            layer.simplify(1000 / (1000, 500, 300, 200)[m - 1])
            total += sum(len([p for p in c if p.on_curve]) for c in layer)
        counts[m] = total
    ff.close()
    return counts


def main():
    font_path, inputs, out = run_cubic_sample(sys.argv[1:], parse)
    results = {}
    name = mode = None
    for line in out:
        f = line.split()
        if not f:
            continue
        if f[0] == "glyph":
            name = f[1]
            results[name] = {}
        elif f[0] == "mode":
            mode = int(f[1])
            results[name][mode] = []
        elif f[0] == "none":
            results[name][mode] = None
        elif f[0] != "end":
            results[name][mode].append(line)
    failures = []
    checked = 0
    nodes = {m: [0, 0] for m in range(1, 6)}
    for name, src in inputs.items():
        for mode in range(1, 6):
            lines = results.get(name, {}).get(mode)
            if lines is None:
                failures.append("%s mode %d: no result" % (name, mode))
                continue
            fit = parse(lines)
            nodes[mode][0] += sum(len(c) for c in src)
            nodes[mode][1] += sum(len(c) for c in fit)
            if mode <= 4:
                tol = 1000 / (1000, 500, 300, 200)[mode - 1]
            else:
                tol = max((0.01 * diagonal([c]) for c in src), default=0.01)
            for c in fit:
                for seg in c:
                    if len(seg) != 4:
                        continue
                    x0, y0, x1, y1 = calcCubicBounds(*seg)
                    ex = (min(seg[0][0], seg[3][0]), min(seg[0][1], seg[3][1]),
                          max(seg[0][0], seg[3][0]), max(seg[0][1], seg[3][1]))
                    over = max(ex[0] - x0, ex[1] - y0, x1 - ex[2], y1 - ex[3])
                    if over > tol + 1.0:
                        failures.append("%s mode %d: curve %s overshoots its ends by %.2f" %
                                        (name, mode, seg, over))
            limit = tol + 2.0
            # Contours keep their order: each is measured against its own.
            pairs = list(zip(src, fit)) if len(src) == len(fit) else [(sum(src, []), sum(fit, []))]
            there = max(farthest(sample([f]), polyline([s])) for s, f in pairs)
            back = max(farthest(sample([s]), polyline([f])) for s, f in pairs)
            if there > limit or back > limit:
                failures.append("%s mode %d: deviation %.2f / %.2f over %.2f" %
                                (name, mode, there, back, limit))
            checked += 1
    peer = fontforge_counts(font_path, list(inputs))
    for m in range(1, 6):
        beside = ""
        if peer and m <= 4:
            beside = ", FontForge's simplify(%.2f) %d" % (1000 / (1000, 500, 300, 200)[m - 1], peer[m])
        print("mode %d: %d segments in, %d out%s" % (m, nodes[m][0], nodes[m][1], beside))
    print("%d glyph fits checked, %d failures" % (checked, len(failures)))
    for f in failures[:40]:
        print(f)
    sys.exit(1 if failures or checked == 0 else 0)


if __name__ == "__main__":
    main()
