"""Checks the outline measures and node insertion (outline_dump) against
fontTools on every glyph of a CFF font.

For each glyph, drawn with its coordinates rounded to integers:
- the bounding box equals BoundsPen's, rounded outward;
- the control box equals ControlBoundsPen's;
- a node inserted at t = 0.3 on every curve agrees with splitCubicAtT
  within one unit;
- GLYPH::Scale, Rotate and Slant agree with TransformPen within one unit;
- the polygons of FlattenGlyph, fixed and adaptive, enclose AreaPen's area
  within 0.5 %, plus a quarter unit along the bounding box's perimeter
  (the points are integers);
- isContourClockwise agrees with the sign of each contour's AreaPen area.

Usage: check_outlines_fonttools.py OUTLINE_DUMP FONT
"""

import math
import os
import sys

from fontTools.misc.bezierTools import splitCubicAtT
from fontTools.misc.transform import Transform
from fontTools.pens.areaPen import AreaPen
from fontTools.pens.boundsPen import BoundsPen, ControlBoundsPen
from fontTools.pens.recordingPen import RecordingPen
from fontTools.pens.transformPen import TransformPen

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from fonttools_outlines import node_line, rounded_glyphs, run_dump  # noqa: E402

# The transformations the dump applies, as affine maps.
TRANSFORMS = {
    "scale": Transform().translate(100, 50).scale(0.8, 1.2).translate(-100, -50),
    "rotate": Transform().translate(250, 300).rotate(math.pi / 6).translate(-250, -300),
    "slant": Transform(1, 0, 0.2, 1, 0, 0),
}


def transformed_points(cmds, transform):
    rec = RecordingPen()
    replay(cmds, TransformPen(rec, transform))
    return [p for _, pts in rec.value for p in pts]


def replay(cmds, pen):
    for op, pts in cmds:
        getattr(pen, op)(*pts)


def nodes_of(cmds):
    """Our node lines; the index of each curve node with its cubic."""
    lines, curves = [], {}
    cur = None
    for op, pts in cmds:
        if op == "curveTo":
            curves[len(lines)] = (cur,) + tuple(pts)
        elif op not in ("moveTo", "lineTo", "closePath", "endPath"):
            raise AssertionError("unexpected " + op)
        line = node_line(op, pts)
        if line is not None:
            lines.append(line)
            cur = pts[-1]
    return lines, curves


def main():
    dump, font_path = sys.argv[1], sys.argv[2]
    expected = {}
    feed = []
    for name, cmds in rounded_glyphs(font_path):
        lines, curves = nodes_of(cmds)
        bp, cp = BoundsPen(None), ControlBoundsPen(None)
        replay(cmds, bp)
        replay(cmds, cp)
        moved = {k: transformed_points(cmds, t) for k, t in TRANSFORMS.items()}
        ap = AreaPen()
        replay(cmds, ap)
        signs = []  # one AreaPen per contour
        for op, pts in cmds:
            if op == "moveTo":
                signs.append(AreaPen())
            getattr(signs[-1], op)(*pts)
        clockwise = [1 if pen.value < 0 else 0 for pen in signs]
        expected[name] = (bp.bounds, cp.bounds, curves, moved, ap.value, clockwise)
        feed.append("glyph " + name)
        feed.extend(lines)
        feed.append("end")
    failures = []
    checked = splits = transforms = areas = contours = 0
    for name, f in run_dump(dump, feed):
        if f[0] == "glyph":
            checked += 1
            continue
        bounds, control, curves, moved, area, clockwise = expected[name]
        if f[0] == "bbox":
            if bounds is None:
                ok = f[1] == "empty"
            else:
                want = [math.floor(bounds[0]), math.floor(bounds[1]),
                        math.ceil(bounds[2]), math.ceil(bounds[3])]
                ok = [int(v) for v in f[1:]] == want
            if not ok:
                failures.append("%s bbox %s, fontTools %s" % (name, f[1:], bounds))
        elif f[0] == "control":
            want = "empty" if control is None else [int(v) for v in control]
            got = "empty" if f[1] == "empty" else [int(v) for v in f[1:]]
            if got != want:
                failures.append("%s control box %s, fontTools %s" % (name, got, want))
        elif f[0] == "split":
            i = int(f[1])
            if f[2] == "failed":
                failures.append("%s split %d failed" % (name, i))
                continue
            splits += 1
            left, right = splitCubicAtT(*curves[i], 0.3)
            want = [left[1], left[2], left[3], right[1], right[2]]
            got = [(int(f[k]), int(f[k + 1])) for k in range(2, 12, 2)]
            for (gx, gy), (wx, wy) in zip(got, want):
                if abs(gx - wx) > 1 or abs(gy - wy) > 1:
                    failures.append("%s split %d: %s, fontTools %s" % (name, i, got, want))
                    break
        elif f[0] == "clockwise":
            contours += len(f) - 1
            if [int(v) for v in f[1:]] != clockwise:
                failures.append("%s clockwise %s, AreaPen signs %s" % (name, f[1:], clockwise))
        elif f[0] == "area":
            areas += 1
            for kind, got in zip(("fixed", "adaptive"), (float(f[1]), float(f[2]))):
                # Flattened points are integers, each up to half a unit off
                # the curve: a quarter unit along the box's perimeter.
                slack = 0 if bounds is None else (bounds[2] - bounds[0] + bounds[3] - bounds[1])
                if abs(got - area) > 0.005 * abs(area) + 0.5 * slack:
                    failures.append("%s %s flattened area %.1f, AreaPen %.1f"
                                    % (name, kind, got, area))
        elif f[0] in TRANSFORMS:
            transforms += 1
            got = [(int(f[k]), int(f[k + 1])) for k in range(1, len(f), 2)]
            want = moved[f[0]]
            if len(got) != len(want) or any(
                    abs(gx - wx) > 1 or abs(gy - wy) > 1 for (gx, gy), (wx, wy) in zip(got, want)):
                failures.append("%s %s differs from TransformPen" % (name, f[0]))
    for line in failures[:60]:
        print(line)
    print("%d glyphs, %d curves split, %d transformations, %d contours, %d failures"
          % (checked, splits, transforms, contours, len(failures)))
    if (checked != len(expected) or splits == 0 or transforms != 3 * checked
            or areas != checked or contours == 0):
        print("the dump did not report every glyph")
        return 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
