"""The Python side of bench_simplify_path.

  simplify_path.py glyphs FONT  -> every glyph with an outline as
                                   "glyph NAME", its contours as node lines
                                   ("M x y", "L x y", "C x1 y1 x2 y2 x y";
                                   quadratic segments raised to cubics,
                                   coordinates rounded), "end"
  simplify_path.py serve FONT   -> for each line "TOLERANCE" read, FontForge's
                                   simplify of every glyph (the same cubic
                                   outlines) within that many units, one line
                                   "US BEFORE AFTER": the processor time of
                                   the simplify calls only in µs (copying the
                                   glyph is outside the clock), the on-curve
                                   points before and after; for a line
                                   "deviation TOLERANCE", one line "MAX MEAN":
                                   the largest and the mean over the glyphs
                                   of the two-way distance between every
                                   fifth glyph and its simplified outline,
                                   sampled; for a line "stroke WIDTH", one
                                   line "US AFTER FAILED": the time of
                                   stroking every glyph with a round pen of
                                   that width, mitred joins, overlaps kept,
                                   the on-curve points after and the glyphs
                                   it failed on
"""

import os
import sys
import time

import numpy as np
from fontTools.ttLib import TTFont

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
from fonttools_outlines import cubic_lines  # noqa: E402


def glyph_lines(path):
    """(name, node lines) of every glyph with an outline; of a collection's
    first font."""
    font = TTFont(path, fontNumber=0) if path.lower().endswith(".ttc") else TTFont(path)
    gs = font.getGlyphSet()
    return list(cubic_lines(gs, font.getGlyphOrder()))


def layer_of(lines):
    """A cubic FontForge layer of closed contours from node lines."""
    import fontforge
    layer = fontforge.layer()
    layer.is_quadratic = False
    contour = None
    for line in lines:
        f = line.split()
        v = [int(x) for x in f[1:]]
        if f[0] == "M":
            if contour is not None:
                contour.closed = True
                layer += contour
            contour = fontforge.contour()
            contour.is_quadratic = False
            contour.moveTo(v[0], v[1])
        elif f[0] == "L":
            contour.lineTo(v[0], v[1])
        elif f[0] == "C":
            contour.cubicTo((v[0], v[1]), (v[2], v[3]), (v[4], v[5]))
    if contour is not None:
        contour.closed = True
        layer += contour
    return layer


def on_curve(layer):
    count = 0
    for c in layer:
        pts = [p for p in c if p.on_curve]
        # A closed contour whose last point lies on its first counts it once.
        if len(pts) > 1 and (pts[0].x, pts[0].y) == (pts[-1].x, pts[-1].y):
            count += len(pts) - 1
        else:
            count += len(pts)
    return count


def samples(layer, steps):
    """Points along every segment of the layer's contours, an array per
    contour."""
    contours = []
    for c in layer:
        out = []
        pts = list(c)
        if len([p for p in pts if p.on_curve]) < 2:  # a lone point, as on our side
            continue
        start = next((i for i, p in enumerate(pts) if p.on_curve), None)
        if start is None:
            continue
        pts = pts[start:] + pts[:start] + [pts[start]]
        i = 0
        while i + 1 < len(pts):
            if pts[i + 1].on_curve:
                seg = [pts[i], pts[i + 1]]
                i += 1
            else:
                seg = pts[i:i + 4]
                i += 3
            p = np.array([(q.x, q.y) for q in seg], dtype=float)
            t = np.linspace(0, 1, steps)[:, None]
            if len(p) == 2:
                out.append(p[0] * (1 - t) + p[1] * t)
            elif len(p) == 4:
                u = 1 - t
                out.append(u ** 3 * p[0] + 3 * t * u * u * p[1] + 3 * t * t * u * p[2] + t ** 3 * p[3])
        if out:
            contours.append(np.concatenate(out))
    return contours


def farthest(points, lines):
    """The largest distance from a point to its nearest chord of the
    polylines."""
    lines = [line for line in lines if len(line) > 1]
    if len(points) == 0 or not lines:
        return 0.0
    a = np.concatenate([line[:-1] for line in lines])
    b = np.concatenate([line[1:] for line in lines])
    ax, ay = a[None, :, 0], a[None, :, 1]
    dx, dy = (b[:, 0] - a[:, 0])[None, :], (b[:, 1] - a[:, 1])[None, :]
    dd = np.maximum(dx * dx + dy * dy, 1e-12)
    worst = 0.0
    for i in range(0, len(points), 256):
        px, py = points[i:i + 256, 0:1], points[i:i + 256, 1:2]
        rx, ry = px - ax, py - ay
        t = np.clip((rx * dx + ry * dy) / dd, 0, 1)
        ex, ey = rx - t * dx, ry - t * dy
        worst = max(worst, float(np.sqrt((ex * ex + ey * ey).min(1).max())))
    return worst


def serve(path):
    import fontforge  # noqa: F401
    layers = [layer_of(lines) for _, lines in glyph_lines(path)]
    for request in sys.stdin:
        f = request.split()
        if not f:
            continue
        if f[0] == "deviation":
            tol = float(f[1])
            dev = []
            for layer in layers[::5]:
                out = layer.dup()
                out.simplify(tol)
                src, fit = samples(layer, 16), samples(out, 16)
                points = lambda cs: np.concatenate(cs)[::2] if cs else np.zeros((0, 2))  # noqa: E731
                dev.append(max(farthest(points(fit), src), farthest(points(src), fit)))
            sys.stdout.write("%.2f %.3f\n" % (max(dev), sum(dev) / len(dev)))
        elif f[0] == "stroke":
            width = float(f[1])
            total, after, failed = 0.0, 0, 0
            for layer in layers:
                out = layer.dup()
                t0 = time.thread_time()
                try:
                    out.stroke("circular", width, "butt", "miter", removeoverlap="none")
                except Exception:  # its failure on one glyph: counted, left out
                    failed += 1
                    continue
                finally:
                    total += time.thread_time() - t0
                after += on_curve(out)
            sys.stdout.write("%.1f %d %d\n" % (total * 1e6, after, failed))
        else:
            tol = float(f[0])
            total, before, after = 0.0, 0, 0
            for layer in layers:
                out = layer.dup()
                t0 = time.thread_time()
                out.simplify(tol)
                total += time.thread_time() - t0
                before += on_curve(layer)
                after += on_curve(out)
            sys.stdout.write("%.1f %d %d\n" % (total * 1e6, before, after))
        sys.stdout.flush()


def write_glyphs(path):
    """Every glyph as "glyph NAME", its node lines, "end"."""
    out = []
    for name, lines in glyph_lines(path):
        out += ["glyph " + name] + lines + ["end"]
    sys.stdout.write("\n".join(out) + "\n")


def glyphs_or_serve(serve_font):
    """The command line of the scripts that give glyphs and serve a peer:
    "glyphs FONT" or "serve FONT"."""
    if sys.argv[1] == "glyphs":
        write_glyphs(sys.argv[2])
    else:
        serve_font(sys.argv[2])


if __name__ == "__main__":
    glyphs_or_serve(serve)
