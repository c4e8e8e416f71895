"""Cubic outlines of a font for the quadratic conversion, and an independent
measure of how far a quadratic conversion strays from its cubic.

The cubics are exported with fontTools into a text file, one segment a line:

    G <glyph name>
    C x0 y0 x1 y1 x2 y2 x3 y3

A conversion answers, per C line, one line

    Q x y on x y on ...

with the points reported after the cubic's start, in order (on = 1 for an
on-curve point, 0 for an off-curve one); two off-curve points in a row imply
the on-curve point midway between them. The last point must be the cubic's
end, on-curve.

The deviation of a conversion is the two-sided distance between the cubic
and the quadratic path, by sampling: points of each quadratic piece are
projected onto the cubic and points of the cubic onto the nearest piece,
each projection a coarse search refined by Newton steps. It uses nothing of
the conversion's own tolerance test.
"""

import numpy as np

from fontTools.pens.basePen import BasePen
from fontTools.ttLib import TTFont


class _CubicCollector(BasePen):
    def __init__(self, glyph_set, out):
        super().__init__(glyph_set)
        self.out = out

    def _moveTo(self, pt):
        pass

    def _lineTo(self, pt):
        pass

    def _curveToOne(self, p1, p2, p3):
        p0 = self._getCurrentPoint()
        self.out.append(tuple(int(round(v)) for p in (p0, p1, p2, p3) for v in p))


def export_cubics(font_path, out_path):
    """Writes every cubic segment of every glyph; answers (glyphs, curves)."""
    font = TTFont(font_path)
    glyph_set = font.getGlyphSet()
    curves = 0
    names = font.getGlyphOrder()
    with open(out_path, "w") as out:
        for name in names:
            segments = []
            glyph_set[name].draw(_CubicCollector(glyph_set, segments))
            out.write("G %s\n" % name)
            for s in segments:
                out.write("C %s\n" % " ".join(str(v) for v in s))
            curves += len(segments)
    return len(names), curves


def read_cubics(path):
    cubics = []
    with open(path) as f:
        for line in f:
            if line.startswith("C "):
                v = [float(x) for x in line.split()[1:]]
                cubics.append(np.array(v).reshape(4, 2))
    return cubics


def read_quadratics(path):
    runs = []
    with open(path) as f:
        for line in f:
            if line.startswith("Q"):
                v = line.split()[1:]
                runs.append([((float(v[i]), float(v[i + 1])), int(v[i + 2]))
                             for i in range(0, len(v), 3)])
    return runs


def pieces(start, run):
    """The quadratic pieces (k, 3, 2) of a run of reported points after
    start; a straight step is a piece with its control point midway."""
    out = []
    on = np.array(start, float)
    pending = None
    for point, on_curve in run:
        p = np.array(point, float)
        if on_curve:
            out.append((on, pending if pending is not None else (on + p) / 2, p))
            on, pending = p, None
        else:
            if pending is not None:
                mid = (pending + p) / 2
                out.append((on, pending, mid))
                on = mid
            pending = p
    if pending is not None:
        raise ValueError("the run ends off-curve")
    return np.array(out).reshape(-1, 3, 2), on


# Bernstein forms over batches: control points (n, 4, 2) or (n, 3, 2), with
# parameters (n, m); results (n, m, 2).
def _cubic(c, t):
    t = t[..., None]
    u = 1 - t
    c = c[:, None]
    return u * u * u * c[:, :, 0] + 3 * t * u * u * c[:, :, 1] + 3 * t * t * u * c[:, :, 2] + \
        t * t * t * c[:, :, 3]


def _cubic_d1(c, t):
    t = t[..., None]
    u = 1 - t
    c = c[:, None]
    return 3 * (u * u * (c[:, :, 1] - c[:, :, 0]) + 2 * t * u * (c[:, :, 2] - c[:, :, 1]) +
                t * t * (c[:, :, 3] - c[:, :, 2]))


def _cubic_d2(c, t):
    t = t[..., None]
    c = c[:, None]
    return 6 * ((1 - t) * (c[:, :, 2] - 2 * c[:, :, 1] + c[:, :, 0]) +
                t * (c[:, :, 3] - 2 * c[:, :, 2] + c[:, :, 1]))


def _quad(q, t):
    t = t[..., None]
    u = 1 - t
    q = q[:, None]
    return u * u * q[:, :, 0] + 2 * t * u * q[:, :, 1] + t * t * q[:, :, 2]


def _quad_d1(q, t):
    t = t[..., None]
    q = q[:, None]
    return 2 * ((1 - t) * (q[:, :, 1] - q[:, :, 0]) + t * (q[:, :, 2] - q[:, :, 1]))


def _quad_d2(q, t):
    return np.broadcast_to(2 * (q[:, None, 2] - 2 * q[:, None, 1] + q[:, None, 0]), t.shape + (2,))


_CUBIC_T = np.linspace(0.0, 1.0, 49)
_PIECE_T = np.linspace(0.0, 1.0, 17)


def _squared(a, b):
    """Squared distances between points a (..., 2) and b (..., 2)."""
    dx = a[..., 0] - b[..., 0]
    dy = a[..., 1] - b[..., 1]
    return dx * dx + dy * dy


def _nearest(curve, at, d1, d2, targets, coarse_t):
    """Distances (n, m) from targets (n, m, 2) to one curve each (n, ...):
    the nearest of the curve's coarse samples, improved by Newton steps on
    (C(t) - q) . C'(t) = 0 kept in 0..1; never more than the coarse answer."""
    n = len(curve)
    samples = at(curve, np.broadcast_to(coarse_t, (n, len(coarse_t))))
    squared = _squared(targets[:, :, None, :], samples[:, None, :, :])
    best = squared.argmin(-1)
    coarse = np.sqrt(np.take_along_axis(squared, best[..., None], -1)[..., 0])
    t = coarse_t[best]
    for _ in range(6):
        diff = at(curve, t) - targets
        first = d1(curve, t)
        second = d2(curve, t)
        f = diff[..., 0] * first[..., 0] + diff[..., 1] * first[..., 1]
        g = (first[..., 0] * first[..., 0] + first[..., 1] * first[..., 1] +
             diff[..., 0] * second[..., 0] + diff[..., 1] * second[..., 1])
        t = np.clip(t - np.divide(f, g, out=np.zeros_like(f), where=g > 0), 0.0, 1.0)
    fine = np.sqrt(_squared(at(curve, t), targets))
    return np.minimum(coarse, fine)


def deviations(cubics, runs):
    """The largest distance, either way, between each cubic (4, 2) and the
    quadratic path of the run reported after its start."""
    result = np.zeros(len(cubics))
    groups = {}
    for i, (c, run) in enumerate(zip(cubics, runs)):
        q, end = pieces(c[0], run)
        if not np.allclose(end, c[3]):
            raise ValueError("conversion %d does not end at its cubic's end" % i)
        groups.setdefault(len(q), []).append((i, q))
    for k, members in groups.items():
        if k == 0:
            continue
        for lo in range(0, len(members), 2000):
            chunk = members[lo:lo + 2000]
            index = np.array([i for i, _ in chunk])
            q = np.array([p for _, p in chunk])  # (n, k, 3, 2)
            c = np.array([cubics[i] for i in index], float)  # (n, 4, 2)
            n = len(chunk)
            # Points of the pieces to the cubic.
            on_pieces = np.concatenate(
                [_quad(q[:, j], np.broadcast_to(_PIECE_T, (n, len(_PIECE_T)))) for j in range(k)],
                axis=1)
            forward = _nearest(c, _cubic, _cubic_d1, _cubic_d2, on_pieces, _CUBIC_T).max(1)
            # Points of the cubic to the nearest piece.
            on_cubic = _cubic(c, np.broadcast_to(_CUBIC_T, (n, len(_CUBIC_T))))
            backward = np.full(on_cubic.shape[:2], np.inf)
            for j in range(k):
                backward = np.minimum(
                    backward, _nearest(q[:, j], _quad, _quad_d1, _quad_d2, on_cubic, _PIECE_T))
            result[index] = np.maximum(forward, backward.max(1))
    return result


def point_count(run):
    """Points of the run, an on-curve point that repeats the one before it
    not counted (receivers absorb it)."""
    count = 0
    previous = None
    for point, on_curve in run:
        if not (on_curve and previous == (point, 1)):
            count += 1
        previous = (point, on_curve)
    return count
