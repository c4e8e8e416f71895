"""Independent geometry for the edit tool's tests, from fontTools.

Reads requests from standard input, one per line, and answers each on one
line of numbers:
  split x0 y0 x1 y1 x2 y2 x3 y3 t
      the two halves of the cubic split at t (bezierTools.splitCubicAtT):
      eight points, both halves' four points in order.
  transform xx xy yx yy dx dy x0 y0 x1 y1 ...
      the points drawn through a TransformPen with that matrix into a
      RecordingPen, as one closed contour of line segments.
"""
import sys

from fontTools.misc.bezierTools import splitCubicAtT
from fontTools.pens.recordingPen import RecordingPen
from fontTools.pens.transformPen import TransformPen


def split(v):
    pts = [(v[i], v[i + 1]) for i in range(0, 8, 2)]
    halves = splitCubicAtT(pts[0], pts[1], pts[2], pts[3], v[8])
    return [c for half in halves for p in half for c in p]


def transform(v):
    matrix = v[:6]
    pts = [(v[i], v[i + 1]) for i in range(6, len(v), 2)]
    rec = RecordingPen()
    pen = TransformPen(rec, matrix)
    pen.moveTo(pts[0])
    for p in pts[1:]:
        pen.lineTo(p)
    pen.closePath()
    out = []
    for _, args in rec.value:
        for p in args:
            out.extend(p)
    return out


for line in sys.stdin:
    words = line.split()
    if not words:
        continue
    values = [float(w) for w in words[1:]]
    result = split(values) if words[0] == "split" else transform(values)
    print(" ".join("%.6f" % r for r in result))
