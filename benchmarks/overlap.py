"""The Python side of bench_overlap.

  overlap.py glyphs FONT   -> every glyph as "glyph NAME", node lines
                              ("M x y", "L x y", "C x1 y1 x2 y2 x y",
                              "Q x y" for an off-curve point), "end"
  overlap.py peers FONT    -> for each peer and case, one line
                              "PEER CASE us us us ..." with the time of
                              removing the overlaps of every glyph, in µs
                              (the best of three runs each)
  overlap.py clipper       -> for each line read, "x y x y ..." (one
                              polygon), the µs of pyclipper's union of it
                              under the non-zero rule in processor time of
                              the thread, one line each

Cases: "asis" (the glyph as it is) and "moved" (with a copy of itself moved
by (31, 17)), the same outlines the benchmark gives our engine. Peers:
booleanOperations' union and FontForge's removeOverlap.
"""

import sys
import time

from fontTools.pens.pointPen import SegmentToPointPen
from fontTools.pens.recordingPen import RecordingPointPen
from fontTools.pens.recordingPen import DecomposingRecordingPen, RecordingPen
from fontTools.ttLib import TTFont

SHIFT = (31, 17)


def glyph_contours(font, name):
    """The glyph as contours of (op, points) pen commands, coordinates
    rounded."""
    glyph_set = font.getGlyphSet()
    rec = DecomposingRecordingPen(glyph_set)
    glyph_set[name].draw(rec)
    contours, cur = [], None
    for op, pts in rec.value:
        pts = tuple((int(round(p[0])), int(round(p[1]))) if p is not None else None for p in pts)
        if op == "moveTo":
            cur = [(op, pts)]
            contours.append(cur)
        elif op in ("closePath", "endPath"):
            cur = None
        elif cur is not None:
            cur.append((op, pts))
    # Contours of off-curve points only start at an implied point.
    out = []
    for c in contours:
        if len(c) > 1 and c[-1][0] == "qCurveTo" and c[-1][1][-1] is None:
            continue
        out.append(c)
    return out


def moved(contours):
    return [[(op, tuple((x + SHIFT[0], y + SHIFT[1]) for x, y in pts)) for op, pts in c] for c in contours]


def node_lines(contours):
    out = []
    for c in contours:
        for op, pts in c:
            if op == "moveTo":
                out.append("M %d %d" % pts[0])
            elif op == "lineTo":
                out.append("L %d %d" % pts[0])
            elif op == "curveTo":
                out.append("C %d %d %d %d %d %d" % (pts[0] + pts[1] + pts[2]))
            elif op == "qCurveTo":
                out += ["Q %d %d" % p for p in pts[:-1]]
                out.append("L %d %d" % pts[-1])
    return out


class Contour:
    """One contour for booleanOperations (the point pen protocol)."""

    def __init__(self, commands):
        self.commands = commands

    def __len__(self):
        return len(self.commands)

    def drawPoints(self, pointPen):
        pen = SegmentToPointPen(pointPen)
        for op, pts in self.commands:
            getattr(pen, op)(*pts)
        pen.closePath()


def time_booleanoperations(contours):
    import booleanOperations
    items = [Contour(c) for c in contours]
    best = None
    for _ in range(3):
        out = RecordingPointPen()
        t0 = time.perf_counter()
        booleanOperations.union(items, out)
        t = time.perf_counter() - t0
        best = t if best is None else min(best, t)
    return best


def time_fontforge(contours, font):
    import fontforge
    best = None
    for _ in range(3):
        glyph = font.createChar(-1, "bench")
        glyph.clear()
        pen = glyph.glyphPen()
        for c in contours:
            for op, pts in c:
                getattr(pen, op)(*pts)
            pen.closePath()
        pen = None
        t0 = time.perf_counter()
        glyph.removeOverlap()
        t = time.perf_counter() - t0
        best = t if best is None else min(best, t)
    return best


def serve_clipper():
    """Times pyclipper on each polygon the benchmark sends, so that its runs
    alternate with ours in the same run."""
    import pyclipper
    for line in sys.stdin:
        v = [int(t) for t in line.split()]
        path = list(zip(v[0::2], v[1::2]))
        t0 = time.thread_time()
        pc = pyclipper.Pyclipper()
        pc.AddPath(path, pyclipper.PT_SUBJECT, True)
        pc.Execute(pyclipper.CT_UNION, pyclipper.PFT_NONZERO, pyclipper.PFT_NONZERO)
        t = time.thread_time() - t0
        sys.stdout.write("%.1f\n" % (t * 1e6))
        sys.stdout.flush()


def main():
    if sys.argv[1] == "clipper":
        serve_clipper()
        return
    what, path = sys.argv[1], sys.argv[2]
    font = TTFont(path)
    names = font.getGlyphOrder()
    glyphs = [glyph_contours(font, n) for n in names]
    if what == "glyphs":
        out = []
        for n, g in zip(names, glyphs):
            out.append("glyph " + n)
            out += node_lines(g)
            out.append("end")
        sys.stdout.write("\n".join(out) + "\n")
        return
    import fontforge
    quadratic = "glyf" in font
    ff = fontforge.font()
    ff.is_quadratic = quadratic
    for case in ("asis", "moved"):
        inputs = [g if case == "asis" else g + moved(g) for g in glyphs]
        for peer in ("booleanOperations", "fontforge"):
            times = []
            for g in inputs:
                if not g:
                    continue
                try:
                    t = time_booleanoperations(g) if peer == "booleanOperations" else time_fontforge(g, ff)
                except Exception:  # a peer's failure on one glyph: leave it out
                    continue
                times.append("%.1f" % (t * 1e6))
            sys.stdout.write("%s %s %s\n" % (peer, case, " ".join(times)))
            sys.stdout.flush()


if __name__ == "__main__":
    main()
