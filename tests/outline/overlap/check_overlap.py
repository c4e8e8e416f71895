"""Independent check of the overlap engine (overlap_dump) on every glyph of a
font, against FreeType's rasteriser and Clipper.

For each glyph, read through the outline-text helper (fontTools, coordinates
rounded, components decomposed):
(a) as it is: the overlaps removed give back the same contours, less their
    zero-length segments and the middle nodes of collinear lines (and
    curves whose handles lie on their chord, which the engine takes for
    lines); where a curve runs into a line tangentially, the end that
    overlaps the line within the flattening is cut, and FreeType's
    renderings of both must agree instead;
(b) with a copy of itself moved by (31, 17):
    - FreeType renders the result and the input under its non-zero fill at
      one pixel per unit (per two for a 2048 em); their exclusive-or,
      eroded by 3 x 3, is empty;
    - the areas (AreaPen) of remove overlap, union and subtraction agree
      within 0.5 % with Clipper's on the input flattened at 64 steps per
      curve, plus a quarter unit along the result's perimeter (output
      points are whole units); intersection too, for glyphs without
      overlaps of their own;
    - every output line lies within 1 unit of an input straight segment,
      but for short curve pieces that round onto their chord: no curve is
      flattened (no run of four lines off the input's lines).
Every run must answer code 0.

Usage: check_overlap.py OVERLAP_DUMP FONT [--part K/N]
(with a part, every Nth glyph from the Kth; under the sanitizers a fixed
sample of glyphs, tests/support/glyph_sample.py)
"""

import ctypes
import ctypes.util
import os
import subprocess
import sys

import numpy
import pyclipper
from fontTools.pens.areaPen import AreaPen
from fontTools.ttLib import TTFont

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from glyph_sample import chosen, part_argument  # noqa: E402

SHIFT = (31, 17)


# ---------------------------------------------------------------- input


def read_glyphs(font_path):
    """Every glyph of the font as contours of our nodes, (kind, points) with
    kind M, L, C or Q (one off-curve point), in glyph order, read through the
    one outline-text helper (tests/support/outline_text.py)."""
    helper = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support",
                          "outline_text.py")
    text = subprocess.run([sys.executable, helper, font_path], capture_output=True, text=True,
                          check=True).stdout
    names, glyphs, cur = [], {}, None
    for line in text.splitlines():
        f = line.split()
        if not f:
            continue
        if f[0] == "glyph":
            name = line[6:]
            names.append(name)
            contours = glyphs[name] = []
        elif f[0] == "end":
            continue
        else:
            v = [int(t) for t in f[1:]]
            pts = [(v[i], v[i + 1]) for i in range(0, len(v), 2)]
            if f[0] == "M":
                cur = [("M", pts)]
                contours.append(cur)
            else:
                cur.append(("Q" if f[0] == "O" else f[0], pts))
    return names, glyphs


def moved(contours):
    return [[(k, [(x + SHIFT[0], y + SHIFT[1]) for x, y in pts]) for k, pts in c] for c in contours]


def node_lines(contours):
    out = []
    for c in contours:
        for kind, pts in c:
            out.append(kind + " " + " ".join("%d %d" % p for p in pts))
    return out


def parse_nodes(lines):
    contours = []
    for line in lines:
        f = line.split()
        v = [int(t) for t in f[1:]]
        pts = [(v[i], v[i + 1]) for i in range(0, len(v), 2)]
        if f[0] == "M":
            contours.append([("M", pts)])
        else:
            contours[-1].append((f[0], pts))
    return contours


# ------------------------------------------------------------- geometry


def draw(contours, pen):
    for c in contours:
        pen.moveTo(c[0][1][0])
        offs = []
        for kind, pts in c[1:]:
            if kind == "Q":
                offs.append(pts[0])
            elif kind == "L":
                if offs:
                    pen.qCurveTo(*offs, pts[0])
                    offs = []
                else:
                    pen.lineTo(pts[0])
            else:
                pen.curveTo(*pts)
        if offs:
            pen.qCurveTo(*offs, c[0][1][0])
        pen.closePath()


def area(contours):
    pen = AreaPen()
    draw(contours, pen)
    return pen.value


def flattened(contours, steps=64):
    """Polygons of the contours, each curve in `steps` straight steps."""
    polys = []
    for c in contours:
        start = c[0][1][0]
        poly = [start]
        last = start
        offs = []

        def quad(p0, p1, p2):
            for k in range(1, steps + 1):
                t = k / steps
                u = 1 - t
                poly.append((u * u * p0[0] + 2 * u * t * p1[0] + t * t * p2[0],
                             u * u * p0[1] + 2 * u * t * p1[1] + t * t * p2[1]))

        def run(end):
            nonlocal last, offs
            for i, ctl in enumerate(offs):
                to = end if i + 1 == len(offs) else ((ctl[0] + offs[i + 1][0]) / 2, (ctl[1] + offs[i + 1][1]) / 2)
                quad(last, ctl, to)
                last = to
            offs = []

        for kind, pts in c[1:]:
            if kind == "Q":
                offs.append(pts[0])
            elif kind == "L":
                if offs:
                    run(pts[0])
                else:
                    poly.append(pts[0])
                last = pts[0]
            else:
                a, b, q = pts
                for k in range(1, steps + 1):
                    t = k / steps
                    u = 1 - t
                    poly.append((u ** 3 * last[0] + 3 * u * u * t * a[0] + 3 * u * t * t * b[0] + t ** 3 * q[0],
                                 u ** 3 * last[1] + 3 * u * u * t * a[1] + 3 * u * t * t * b[1] + t ** 3 * q[1]))
                last = q
        if offs:
            run(start)
        polys.append(poly)
    return polys


SCALE = 16  # Clipper works on integers: 1/16 unit


def clip(subject, clipper_polys, op):
    pc = pyclipper.Pyclipper()
    scaled = lambda ps: [[(round(x * SCALE), round(y * SCALE)) for x, y in p] for p in ps if len(p) > 2]
    s = scaled(subject)
    if s:
        pc.AddPaths(s, pyclipper.PT_SUBJECT, True)
    c = scaled(clipper_polys)
    if c:
        pc.AddPaths(c, pyclipper.PT_CLIP, True)
    if not s and not c:
        return 0.0
    tree = pc.Execute(op, pyclipper.PFT_NONZERO, pyclipper.PFT_NONZERO)
    return sum(pyclipper.Area(p) for p in tree) / SCALE / SCALE


def is_straight(p0, a, b, p3):
    """Whether a cubic can stand for its chord: both handles within half a
    unit of it, their feet strictly inside (the rebuilder writes such curves
    as lines)."""
    dx, dy = p3[0] - p0[0], p3[1] - p0[1]
    ll = dx * dx + dy * dy
    if ll == 0:
        return a == p0 and b == p3
    for h in (a, b):
        t = ((h[0] - p0[0]) * dx + (h[1] - p0[1]) * dy) / ll
        if not 0 < t < 1:
            return False
        if abs((h[0] - p0[0]) * dy - (h[1] - p0[1]) * dx) / ll ** 0.5 > 0.5:
            return False
    return True


def straight_segments(contours):
    """The straight segments of the contours in order (closing lines
    included; a cubic or quadratic piece that lies on its chord counts as
    straight), as (start, end, straight before, straight after)."""
    segs = []
    cr = lambda o, a, b: (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])
    for c in contours:
        pieces = []  # (start, end) or None for a curved piece
        start = c[0][1][0]
        last = start
        offs = []

        def run(end):
            nonlocal last, offs
            for i, ctl in enumerate(offs):
                to = end if i + 1 == len(offs) else ((ctl[0] + offs[i + 1][0]) / 2, (ctl[1] + offs[i + 1][1]) / 2)
                pieces.append((last, to) if cr(last, to, ctl) == 0 else None)
                last = to
            offs = []

        for kind, p in c[1:]:
            if kind == "Q":
                offs.append(p[0])
            elif kind == "L":
                if offs:
                    run(p[0])
                else:
                    pieces.append((last, p[0]))
                last = p[0]
            else:
                pieces.append((last, p[-1]) if is_straight(last, *p) else None)
                last = p[-1]
        if offs:
            run(start)
        else:
            pieces.append((last, start))
        n = len(pieces)
        for i, piece in enumerate(pieces):
            if piece is not None and piece[0] != piece[1]:
                segs.append((piece[0], piece[1], pieces[i - 1] is not None, pieces[(i + 1) % n] is not None))
    return segs


def distance(p, a, b):
    dx, dy = b[0] - a[0], b[1] - a[1]
    ll = dx * dx + dy * dy
    t = 0.0 if ll == 0 else max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / ll))
    return ((p[0] - a[0] - t * dx) ** 2 + (p[1] - a[1] - t * dy) ** 2) ** 0.5


def lines_on_input(result, inputs):
    """Output straight segments that show a flattened curve: further than 1
    unit from every input straight segment, in a run of four. (A short
    piece of a curve whose handles round onto its chord is written as one
    line, and crossings close together can leave a few; a flattened curve
    makes long runs of them.)"""
    segs = [(a, b) for a, b, _, _ in straight_segments(inputs)]
    bad = []
    off = []
    # Slivers between close crossings are made of such short pieces alone.
    result = [c for c in result if abs(area([c])) >= 200]
    for a, b, before, after in straight_segments(result):
        mid = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
        # Collinear input lines come out joined: each point of the output
        # line must lie on some input line.
        on_line = all(any(distance(q, s, e) <= 1.0 for s, e in segs) for q in (a, b, mid))
        off.append((a, b, on_line))
    # A flattened curve shows as a run of four or more such lines.
    n = len(off)
    for i, (a, b, on_line) in enumerate(off):
        run = [off[(i + k) % n] for k in range(4)] if n >= 4 else []
        if run and all(not r[2] for r in run) and all(run[k][1] == run[k + 1][0] for k in range(3)):
            bad.append((a, b))
    return bad


# ------------------------------------------------------------- FreeType


class FT_Vector(ctypes.Structure):
    _fields_ = [("x", ctypes.c_long), ("y", ctypes.c_long)]


class FT_Outline(ctypes.Structure):
    _fields_ = [("n_contours", ctypes.c_short), ("n_points", ctypes.c_short),
                ("points", ctypes.POINTER(FT_Vector)), ("tags", ctypes.POINTER(ctypes.c_char)),
                ("contours", ctypes.POINTER(ctypes.c_short)), ("flags", ctypes.c_int)]


class FT_Bitmap(ctypes.Structure):
    _fields_ = [("rows", ctypes.c_uint), ("width", ctypes.c_uint), ("pitch", ctypes.c_int),
                ("buffer", ctypes.POINTER(ctypes.c_ubyte)), ("num_grays", ctypes.c_ushort),
                ("pixel_mode", ctypes.c_ubyte), ("palette_mode", ctypes.c_ubyte),
                ("palette", ctypes.c_void_p)]


freetype = ctypes.CDLL(ctypes.util.find_library("freetype") or "libfreetype.so.6")
library = ctypes.c_void_p()
if freetype.FT_Init_FreeType(ctypes.byref(library)) != 0:
    sys.exit("FreeType did not start")


def render(contours, box, scale):
    """The outline filled by FreeType (non-zero) into a bitmap covering box;
    a pixel is set when it is at least half covered."""
    x0, y0, x1, y1 = box
    width, height = int((x1 - x0) / scale) + 2, int((y1 - y0) / scale) + 2
    pts, tags, ends = [], [], []
    for c in contours:
        for kind, p in c:
            if kind == "C":
                pts += p
                tags += [2, 2, 1]
            else:
                pts.append(p[0])
                tags.append(0 if kind == "Q" else 1)
        ends.append(len(pts) - 1)
    n = len(pts)
    image = numpy.zeros((height, width), numpy.uint8)
    if n == 0:
        return image
    points = (FT_Vector * n)(*[FT_Vector(int(round((x - x0) / scale * 64)), int(round((y - y0) / scale * 64)))
                              for x, y in pts])
    tag_bytes = (ctypes.c_char * n)(*[bytes([t]) for t in tags])
    contour_ends = (ctypes.c_short * len(ends))(*ends)
    outline = FT_Outline(len(ends), n, points, tag_bytes, contour_ends, 0)
    buffer = (ctypes.c_ubyte * (width * height))()
    bitmap = FT_Bitmap(height, width, width, buffer, 256, 2, 0, None)  # FT_PIXEL_MODE_GRAY
    if freetype.FT_Outline_Get_Bitmap(library, ctypes.byref(outline), ctypes.byref(bitmap)) != 0:
        raise RuntimeError("FreeType could not render")
    image = numpy.frombuffer(buffer, numpy.uint8).reshape(height, width) >= 128
    return image


def eroded(image):
    e = image.copy()
    e[1:, :] &= image[:-1, :]
    e[:-1, :] &= image[1:, :]
    f = e.copy()
    f[:, 1:] &= e[:, :-1]
    f[:, :-1] &= e[:, 1:]
    f[0, :] = f[-1, :] = False
    f[:, 0] = f[:, -1] = False
    return f


def bounds(*outlines):
    xs = [p[0] for o in outlines for c in o for _, pts in c for p in pts]
    ys = [p[1] for o in outlines for c in o for _, pts in c for p in pts]
    return min(xs) - 4, min(ys) - 4, max(xs) + 4, max(ys) + 4


# ---------------------------------------------------------- (a) as is


def simplified(contour):
    """The contour as the engine must give it back when nothing crosses: no
    zero-length segments, no middle nodes of collinear lines, curves with
    handles on their chord as lines, the closing line implied."""
    start = contour[0][1][0]
    segs = []  # (kind, points) after the start
    last = start
    for kind, pts in contour[1:]:
        if kind == "C":
            a, b, q = pts
            cr = lambda u, v: u[0] * v[1] - u[1] * v[0]
            chord = (q[0] - last[0], q[1] - last[1])
            if (cr(chord, (a[0] - last[0], a[1] - last[1])) == 0 and cr(chord, (b[0] - last[0], b[1] - last[1])) == 0) \
                    or is_straight(last, a, b, q):
                kind, pts = "L", [q]
        if kind == "L" and pts[0] == last and (not segs or segs[-1][0] != "Q"):
            continue
        segs.append((kind, pts))
        if kind != "Q":
            last = pts[-1]
    if segs and segs[-1][0] == "L" and segs[-1][1][0] == start and (len(segs) < 2 or segs[-2][0] != "Q"):
        segs.pop()
    # Vertices of the closed polyline of line nodes; remove collinear middles.
    changed = True
    while changed and len(segs) > 1:
        changed = False
        n = len(segs)
        for i in range(n):
            if segs[i][0] != "L":
                continue
            prev_pt = start if i == 0 else segs[i - 1][1][-1]
            nxt = segs[i + 1] if i + 1 < n else ("L", [start])
            if nxt[0] != "L" or (i > 0 and segs[i - 1][0] == "Q"):
                continue
            p, q, r = prev_pt, segs[i][1][0], nxt[1][0]
            if (q[0] - p[0]) * (r[1] - q[1]) - (q[1] - p[1]) * (r[0] - q[0]) == 0:
                del segs[i]
                changed = True
                break
    return start, segs


def cyclic_form(contour):
    """The segments of a contour as a list of (kind, points) with each
    segment's start, so that rotations can be compared."""
    start, segs = simplified(contour)
    out = []
    last = start
    for kind, pts in segs:
        out.append((kind, last, tuple(pts)))
        if kind != "Q":
            last = pts[-1]
    if segs and segs[-1][0] != "Q":
        out.append(("L", last, (start,)))
    elif segs:
        out.append(("Q-end", last, (start,)))
    return out


def same_contours(inputs, result):
    """Whether every non-degenerate input contour comes back once, up to its
    start node (rotation) and contour order."""
    want = [cyclic_form(c) for c in inputs if abs(area([c])) > 0]
    got = [cyclic_form(c) for c in result]
    if len(want) != len(got):
        return False
    used = [False] * len(got)
    for w in want:
        found = False
        for j, g in enumerate(got):
            if used[j] or len(g) != len(w):
                continue
            if any(g[k:] + g[:k] == w for k in range(len(g))):
                used[j] = found = True
                break
        if not found:
            return False
    return True


# ---------------------------------------------------------------- main


def main():
    args = sys.argv[1:]
    part = part_argument(args)
    dump, font_path = args[0], args[1]
    em = TTFont(font_path)["head"].unitsPerEm
    scale = 2.0 if em >= 2048 else 1.0
    names, glyphs = read_glyphs(font_path)
    names = chosen(names, part)
    text = []
    for n in names:
        text.append("glyph " + n)
        text += node_lines(glyphs[n])
        text.append("end")
    out = subprocess.run([dump], input="\n".join(text) + "\n", capture_output=True, text=True, check=True).stdout
    results, cur, runs, kind = {}, None, None, None
    for line in out.splitlines():
        if line.startswith("glyph "):
            cur = line[6:]
            runs = results[cur] = {}
        elif line.startswith("run "):
            _, kind, code = line.split()
            runs[kind] = (int(code), [])
        elif line == "done" or line == "end":
            kind = None
        elif kind is not None:
            runs[kind][1].append(line)

    failures = []
    changed = 0
    tangential = 0
    for n in names:
        g = glyphs[n]
        if n not in results:
            failures.append("%s: no result" % n)
            continue
        runs = {k: (code, parse_nodes(lines)) for k, (code, lines) in results[n].items()}
        for k, (code, _) in runs.items():
            if code != 0:
                failures.append("%s %s: code %d" % (n, k, code))
        m = moved(g)
        flat_a, flat_b = flattened(g), flattened(m)
        own = clip(flat_a, [], pyclipper.CT_UNION)
        # (a) as it is: glyphs without overlaps of their own come back
        # whole; the others are checked by area.
        if abs(own - abs(area(g))) <= 0.005 * max(abs(own), 1.0) + 0.5:
            if not same_contours(g, runs["asis"][1]):
                # A curve that runs into a line tangentially overlaps it
                # within its flattening; the overlap is cut off. The result
                # must still cover what the glyph covers.
                box = bounds(g)
                xor = render(g, box, scale) ^ render(runs["asis"][1], box, scale)
                if eroded(xor).any():
                    failures.append("%s asis: contours differ" % n)
                else:
                    tangential += 1
        else:
            changed += 1
        tol = lambda ref: 0.005 * max(abs(ref), 100.0)
        expected = {
            "asis": own,
            "moved": clip(flat_a + flat_b, [], pyclipper.CT_UNION),
            "union": clip(flat_a, flat_b, pyclipper.CT_UNION),
            "subtract": clip(flat_a, flat_b, pyclipper.CT_DIFFERENCE),
        }
        if abs(own - abs(area(g))) <= tol(own):
            expected["intersect"] = clip(flat_a, flat_b, pyclipper.CT_INTERSECTION)
        for k, ref in expected.items():
            # Removing overlaps keeps the glyph's directions (TrueType
            # outlines run clockwise); the combinations run counter-clockwise.
            got = area(runs[k][1])
            if k in ("asis", "moved", "intersect"):
                got = abs(got)
            # Output points are whole units: each edge may shift by up to
            # half a unit, which thin results feel along their perimeter.
            perimeter = sum(((p[i][0] - p[i - 1][0]) ** 2 + (p[i][1] - p[i - 1][1]) ** 2) ** 0.5
                            for p in flattened(runs[k][1], 8) for i in range(len(p)))
            if abs(got - ref) > tol(ref) + 0.25 * perimeter:
                failures.append("%s %s: area %.1f, Clipper %.1f" % (n, k, got, ref))
        # Lines stay on input lines.
        for k in ("moved", "union", "subtract"):
            bad = lines_on_input(runs[k][1], g + m)
            if bad:
                failures.append("%s %s: line %s off every input line" % (n, k, bad[0]))
        # FreeType: the result covers what the input covers.
        if g:
            both = g + m
            box = bounds(both)
            xor = render(both, box, scale) ^ render(runs["moved"][1], box, scale)
            if eroded(xor).any():
                failures.append("%s moved: FreeType renderings differ in %d pixels" % (n, int(eroded(xor).sum())))
    # Contours that neither cross nor touch take a quick way through a run:
    # its results must be the sweeps' own, under every mode.
    ways = subprocess.run([dump, "--ways"], input="\n".join(text) + "\n", capture_output=True, text=True,
                          check=True).stdout.splitlines()
    failures += ["%s %s mode %s: the quick way differs from the sweeps" % tuple(l.split()[1:4])
                 for l in ways if l.startswith("differ ")]
    summary = [l.split() for l in ways if l.startswith("ways ")]
    if not summary or int(summary[0][2]) == 0:
        failures.append("no glyph took the quick way")
    for f in failures[:int(os.environ.get("SHOW", "40"))]:
        print(f)
    print("%d glyphs, %d with overlaps of their own, %d cut where a curve runs into a line, %d failures"
          % (len(names), changed, tangential, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
