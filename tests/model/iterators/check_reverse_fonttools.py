"""Compares contour reversal (reverse_dump) with fontTools' ReverseContourPen.

Every outline of a table (hand-made cases and seeded random ones, with
lines, cubic curves and quadratic runs, closed implicitly or explicitly, and
open contours) is reversed by our code and, contour by contour, by
ReverseContourPen. Our reversal also reverses the order of the contours.
Closed contours are compared as cyclic sequences of segments (an implied
closing line made explicit), open contours exactly; the open marks, the node
map (each mapped node lies where its old node lay) and the second master are
checked as well.

With "in-place" the dump reverses every contour where it stands: the
contours keep their order, and a node whose point the new move node carries
(a closing node made implied) maps to that move node.

Usage: check_reverse_fonttools.py REVERSE_DUMP [in-place]
"""

import random
import subprocess
import sys

from fontTools.pens.recordingPen import RecordingPen
from fontTools.pens.reverseContourPen import ReverseContourPen


def contour_commands(nodes, is_open):
    """Pen commands of one contour given as our nodes."""
    start = nodes[0][1]
    cmds = [("moveTo", (start,))]
    offs = []
    for kind, pts in nodes[1:]:
        if kind == "O":
            offs.append(pts)
        elif kind == "L":
            if offs:
                cmds.append(("qCurveTo", tuple(offs) + (pts,)))
                offs = []
            else:
                cmds.append(("lineTo", (pts,)))
        elif kind == "C":
            assert not offs, "a curve right after off-curve points is not in the table"
            cmds.append(("curveTo", pts))
    if offs:
        cmds.append(("qCurveTo", tuple(offs) + (start,)))
    cmds.append(("endPath" if is_open else "closePath", ()))
    return cmds


def canonical(cmds):
    """(open, segments): segments as (operator, points); for a closed contour
    the closing line is explicit and the sequence is cyclic."""
    start = cmds[0][1][-1]
    cur = start
    segs = []
    for op, pts in cmds[1:]:
        if op in ("closePath", "endPath"):
            is_open = op == "endPath"
            if not is_open and cur != start:
                segs.append(("lineTo", (start,)))
            return is_open, start, segs
        segs.append((op, tuple(pts)))
        cur = pts[-1]
    raise AssertionError("contour without an end")


def same_cycle(a, b):
    if len(a) != len(b):
        return False
    if not a:
        return True
    return any(a[i:] + a[:i] == b for i in range(len(a)))


def fonttools_reversed(cmds):
    rec = RecordingPen()
    pen = ReverseContourPen(rec)
    for op, pts in cmds:
        getattr(pen, op)(*pts)
    return rec.value


def split_contours(nodes):
    contours = []
    for node in nodes:
        if node[0] == "M":
            contours.append([node])
        else:
            contours[-1].append(node)
    return contours


def node_line(kind, pts, is_open=False):
    if kind == "C":
        flat = [v for p in pts for v in p]
        return "C " + " ".join(str(v) for v in flat)
    return "%s %d %d%s" % (kind, pts[0], pts[1], " open" if is_open else "")


def parse_output(text):
    outlines = []
    for block in text.split("outline\n")[1:]:
        nodes, marks, amap, masters = [], [], None, None
        for line in block.splitlines():
            f = line.split()
            if f[0] == "end":
                break
            if f[0] == "map":
                amap = [int(v) for v in f[1:]]
            elif f[0] == "masters":
                masters = f[1] == "1"
            elif f[0] == "C":
                v = [int(x) for x in f[1:]]
                nodes.append(("C", ((v[0], v[1]), (v[2], v[3]), (v[4], v[5]))))
                marks.append(False)
            else:
                nodes.append((f[0], (int(f[1]), int(f[2]))))
                marks.append(len(f) > 3 and f[3] == "open")
        outlines.append((nodes, marks, amap, masters))
    return outlines


def on_point(node):
    return node[1][2] if node[0] == "C" else node[1]


# The table. An outline is a list of contours (is_open, nodes).
P, Q, R, S = (0, 0), (100, 0), (100, 100), (0, 100)
TABLE = [
    [(False, [("M", P), ("L", Q), ("L", R)])],
    [(False, [("M", P), ("L", Q), ("L", R), ("L", P)])],
    [(False, [("M", P), ("C", ((30, 40), (70, 40), Q))])],
    [(False, [("M", P), ("C", ((30, 40), (70, 40), Q)), ("L", R), ("C", ((50, 150), (0, 150), P))])],
    [(False, [("M", P), ("L", Q), ("O", (150, 50)), ("L", R), ("L", S)])],
    [(False, [("M", P), ("O", Q), ("O", R), ("L", P)])],
    [(False, [("M", P), ("O", Q), ("O", R)])],
    [(False, [("M", P), ("O", Q), ("O", R), ("O", S)])],
    [(False, [("M", P), ("L", (50, 0)), ("O", (100, 50)), ("O", (50, 100))])],
    [(False, [("M", P), ("O", (50, -50)), ("O", (100, 0)), ("L", R), ("C", ((80, 150), (20, 150), S))])],
    [(True, [("M", P), ("L", Q), ("C", ((150, 0), (150, 100), R)), ("O", (50, 150)), ("L", S)])],
    [(True, [("M", P), ("L", Q), ("L", P)])],
    [(False, [("M", P), ("L", Q), ("L", R)]),
     (True, [("M", (200, 0)), ("L", (300, 0))]),
     (False, [("M", (400, 0)), ("O", (450, 50)), ("O", (400, 100))]),
     (True, [("M", (600, 0))]),
     (False, [("M", (700, 0)), ("C", ((750, 50), (800, 50), (850, 0))), ("O", (800, -50)), ("O", (750, -50))])],
]


def random_outline(rng):
    used = set()

    def pt():
        while True:
            p = (rng.randint(-500, 500), rng.randint(-500, 500))
            if p not in used:
                used.add(p)
                return p

    outline = []
    for _ in range(rng.randint(1, 3)):
        is_open = rng.random() < 0.25
        start = pt()
        nodes = [("M", start)]
        count = rng.randint(1, 6)
        for s in range(count):
            last = s == count - 1
            close_on_start = last and not is_open and rng.random() < 0.5
            end = start if close_on_start else pt()
            kind = rng.choice("LCQ")
            if kind == "L":
                nodes.append(("L", end))
            elif kind == "C":
                nodes.append(("C", (pt(), pt(), end)))
            else:
                for _ in range(rng.randint(1, 3)):
                    nodes.append(("O", pt()))
                # A run at the end of a closed contour may close on the start
                # without an on-curve node.
                if not (close_on_start and rng.random() < 0.5):
                    nodes.append(("L", end))
        outline.append((is_open, nodes))
    return outline


def main():
    rng = random.Random(20261213)
    outlines = TABLE + [random_outline(rng) for _ in range(400)]
    text = []
    for outline in outlines:
        text.append("outline")
        for is_open, nodes in outline:
            for i, (kind, pts) in enumerate(nodes):
                text.append(node_line(kind, pts, is_open and i == 0))
        text.append("end")
    in_place = len(sys.argv) > 2 and sys.argv[2] == "in-place"
    run = subprocess.run(sys.argv[1:3], input="\n".join(text) + "\n", capture_output=True,
                         text=True, check=True)
    results = parse_output(run.stdout)
    assert len(results) == len(outlines), "one result per outline"

    failures = []
    checked = 0
    for number, (outline, (nodes, marks, amap, masters)) in enumerate(zip(outlines, results)):
        where = "outline %d" % number
        if not masters:
            failures.append(where + ": master 1 is not reversed alike")
        old_nodes = [n for _, contour in outline for n in contour]
        if amap is None or len(amap) != len(old_nodes):
            failures.append(where + ": map of the wrong length")
            continue
        seen = [v for v in amap if v != -1]
        unique = in_place or len(set(seen)) == len(seen)
        if not unique or any(v < 0 or v >= len(nodes) for v in seen):
            failures.append(where + ": map %r" % amap)
        for old, new in enumerate(amap):
            if new != -1 and on_point(nodes[new]) != on_point(old_nodes[old]):
                failures.append(where + ": old node %d maps to node %d elsewhere" % (old, new))
        ours = []
        index = 0
        for contour in split_contours(nodes):
            ours.append((marks[index], contour))
            index += len(contour)
        if in_place:
            if -1 in amap:
                failures.append(where + ": a node without a new index")
        else:
            ours.reverse()
        if len(ours) != len(outline):
            failures.append(where + ": %d contours, expected %d" % (len(ours), len(outline)))
            continue
        for k, ((is_open, original), (our_open, our_nodes)) in enumerate(zip(outline, ours)):
            checked += 1
            expected = canonical(fonttools_reversed(contour_commands(original, is_open)))
            got = canonical(contour_commands(our_nodes, our_open))
            label = "%s contour %d" % (where, k)
            if got[0] != expected[0]:
                failures.append(label + ": open mark %r, expected %r" % (got[0], expected[0]))
            elif expected[0]:
                if got[1:] != expected[1:]:
                    failures.append(label + ": %r, expected %r" % (got[1:], expected[1:]))
            elif not same_cycle(got[2], expected[2]):
                failures.append(label + ": %r, expected %r (cyclic)" % (got[2], expected[2]))

    for f in failures[:20]:
        print("FAIL", f)
    print("%d outlines, %d contours compared, %d failures" % (len(outlines), checked, len(failures)))
    return 1 if failures or checked == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
